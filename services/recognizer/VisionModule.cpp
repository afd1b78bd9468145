/*
 * Finds the vision library next to the program, loads it and forwards calls to its two entry
 * points. Open has to return true before Eyes or Replay is called, because those go straight
 * through the pointers it looks up.
 */
#include "VisionModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace tobbel::recognizer {

namespace {

constexpr const char* kModule = "tobbel-recognizer-vision.so";

// Candidates are built from the running program's own path, not the working directory. If that
// link cannot be read the list is empty, and Open reports the module as missing.
std::vector<std::filesystem::path> Places() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path dir = self.parent_path();
  return {dir / kModule, dir / ".." / "lib" / "tobbel" / kModule};
}

}  // namespace

VisionModule::~VisionModule() {
  // The module stays mapped: OpenCV's worker threads may outlive the answers for a moment, and
  // the program ends soon after anyway.
}

bool VisionModule::Open(std::string& error) {
  std::string tried;
  for (const std::filesystem::path& place : Places()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(place, ec)) {
      tried += " " + place.lexically_normal().string();
      continue;
    }
    // RTLD_NOW resolves the functions at load, so an unresolved one shows up here as an error and
    // not in the middle of a frame. The first file found decides: if it fails to load, the next
    // place is not tried.
    handle_ = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      error = "cannot open the vision module: " + std::string(::dlerror());
      return false;
    }
    open_ = reinterpret_cast<VisionOpen>(::dlsym(handle_, kVisionOpenSymbol));
    replay_ = reinterpret_cast<VisionReplay>(::dlsym(handle_, kVisionReplaySymbol));
    if (open_ == nullptr || replay_ == nullptr) {
      error = "the vision module " + place.string() + " has no entry points";
      return false;
    }
    return true;
  }
  error = "the vision module is missing (looked for" + tried + ")";
  return false;
}

std::unique_ptr<VisionEyes> VisionModule::Eyes(const VisionSettings& settings, std::string& error) {
  // A null from the module becomes an empty pointer, with error already filled in.
  return std::unique_ptr<VisionEyes>(open_(settings, error));
}

int VisionModule::Replay(const VisionSettings& settings) {
  return replay_(settings);
}

}  // namespace tobbel::recognizer
