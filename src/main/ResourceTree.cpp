#include "main/ResourceTree.h"

#include <system_error>

namespace tobbel {

namespace fs = std::filesystem;

ResourceTree::Found ResourceTree::Locate(const std::optional<fs::path>& given,
                                         const fs::path& executable, const Build& build) {
  std::error_code ec;
  const fs::path binDir = executable.parent_path();
  const fs::path installed = (binDir.parent_path() / "share" / "tobbel").lexically_normal();
  // The build's trees belong to the build's own programs only: an installed copy whose tree has
  // gone must say so, not quietly play from a developer's checkout.
  const bool inBuild = !binDir.empty() && fs::equivalent(binDir, build.binDir, ec);

  // The default tree, and the root holding its sounds.
  std::vector<fs::path> defaults;
  fs::path sounds;
  if (!binDir.empty() && fs::is_directory(installed, ec)) {
    defaults = {installed};
    sounds = installed;  // installed with the shipped tree, in one folder
  } else if (inBuild && fs::is_directory(build.shipped, ec)) {
    defaults = {build.shipped, build.generated};
    sounds = build.generated;
  }

  Found found;
  if (given) {
    if (!fs::is_directory(*given, ec)) {
      found.error = "resource tree '" + given->string() + "' is not a directory (see --resources)";
      found.usage = true;
      return found;
    }
    found.roots = {*given};
    if (!sounds.empty() && sounds != *given) found.roots.push_back(sounds);
    return found;
  }
  if (!defaults.empty()) {
    found.roots = defaults;
    return found;
  }
  found.error = "no resource tree: looked in '" + installed.string() + "'";
  if (inBuild) found.error += " and '" + build.shipped.string() + "'";
  found.error += "; give one with --resources DIR";
  return found;
}

ResourceTree::Build ResourceTree::ThisBuild() {
  return {TOBBEL_BUILD_BIN_DIR, TOBBEL_DEFAULT_RESOURCES, TOBBEL_GENERATED_RESOURCES};
}

fs::path ResourceTree::Executable() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

}  // namespace tobbel
