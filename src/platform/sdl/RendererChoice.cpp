/*
 * Settles between the software renderer and the GPU from the mode asked for and what is known of
 * the machine, with a reason for the log. A forced mode wins outright; auto takes the GPU only
 * when a device node exists, OpenGL gave a name and that name is no processor driver. No state is
 * kept: the device and OpenGL findings come in as arguments.
 */
#include "platform/sdl/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tobbel {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
  // char above 127 can be.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

bool RendererChoice::IsSoftwareGl(std::string_view glRenderer) {
  // Mesa's processor drivers by the names they report: "llvmpipe (LLVM 15.0.6, 256 bits)",
  // "softpipe", and the old classic "Software Rasterizer".
  static constexpr std::array<std::string_view, 3> kSoftware = {"llvmpipe", "softpipe",
                                                                "software rasterizer"};
  const std::string lower = Lower(glRenderer);
  // Searched as a substring since versions may follow the name; the entries must be lower case to
  // match.
  return std::any_of(kSoftware.begin(), kSoftware.end(), [&lower](std::string_view name) {
    return lower.find(name) != std::string::npos;
  });
}

bool RendererChoice::HasGraphicsDevice(const std::filesystem::path& dev) {
  std::error_code error;
  // With the error code, a missing dri directory gives an empty loop instead of throwing, and the
  // NVIDIA nodes are still tried.
  for (const auto& entry : std::filesystem::directory_iterator(dev / "dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return std::filesystem::exists(dev / "nvidiactl", error) ||
         std::filesystem::exists(dev / "nvidia0", error);
}

RendererChoice::Choice RendererChoice::Choose(Mode mode, bool graphicsDevice,
                                              const std::optional<std::string>& glRenderer) {
  switch (mode) {
    case Mode::Software:
      return {true, "asked for"};
    case Mode::Gpu:
      return {false, "asked for"};
    case Mode::Auto:
      break;
  }
  // Tested before the name, which is also nullopt when OpenGL was never tried, so the reason given
  // stays the right one.
  if (!graphicsDevice) return {true, "no graphics device, so OpenGL could only be software"};
  if (!glRenderer || glRenderer->empty()) return {true, "no OpenGL on this display"};
  if (IsSoftwareGl(*glRenderer)) return {true, "OpenGL is " + *glRenderer + ", itself software"};
  return {false, "OpenGL is " + *glRenderer};
}

std::optional<RendererChoice::Mode> RendererChoice::Parse(std::string_view name) {
  if (name == "auto") return Mode::Auto;
  if (name == "gpu") return Mode::Gpu;
  if (name == "software") return Mode::Software;
  return std::nullopt;
}

const char* RendererChoice::Name(Mode mode) {
  switch (mode) {
    case Mode::Gpu:
      return "gpu";
    case Mode::Software:
      return "software";
    case Mode::Auto:
      break;
  }
  return "auto";
}

}  // namespace tobbel
