#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tobbel {

// Where the program's resources are. An installed program keeps them beside itself, in
// ../share/tobbel from its own folder, so one package works under any prefix; the program in the
// build's own bin folder uses the source tree and the sounds the build made. The installed tree
// is asked first, so an installed copy never reads a build that happens to be on the machine.
class ResourceTree {
 public:
  // The build this program came from.
  struct Build {
    std::filesystem::path binDir;     // where the build puts its programs
    std::filesystem::path shipped;    // the source folder's resource tree
    std::filesystem::path generated;  // the sounds made from recipes
  };

  // What Locate decided.
  struct Found {
    std::vector<std::filesystem::path> roots;  // searched in this order; empty when none found
    std::string error;                         // why, when roots is empty
    bool usage = false;                        // the error is the command line's (--resources)
  };

  // The roots for a program at `executable`. A given tree comes first and the default tree's
  // sounds after it (a tree of one's own plays the game's sounds); without one, the default
  // tree alone. With neither, the error names every place looked at.
  [[nodiscard]] static Found Locate(const std::optional<std::filesystem::path>& given,
                                    const std::filesystem::path& executable, const Build& build);

  // The build settings compiled into this program.
  [[nodiscard]] static Build ThisBuild();
  // This program's own file (through /proc/self/exe); empty when the system does not say.
  [[nodiscard]] static std::filesystem::path Executable();
};

}  // namespace tobbel
