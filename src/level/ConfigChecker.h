#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataManager.h"

namespace tobbel {

// Checks a whole configuration at once and returns every fault as one line that names the form,
// the row and the column, such as
//   Data/Config: LEVEL "000002" column RANGE_M: range starts below 1 ("0-5")
// The game itself reads the tables without checking; this is where a designer's slip is caught,
// before a level built from it misbehaves. An empty list means the configuration is sound.
class ConfigChecker {
 public:
  [[nodiscard]] static std::vector<std::string> Check(const DicData& config);
  // Every template the THEME rows name ("Background/THEME/NAME", "Room/NAME") that `available`
  // cannot have, one line each.
  [[nodiscard]] static std::vector<std::string> CheckTemplates(
      const DicData& config, const std::function<bool(std::string_view)>& available);
  // Checks the tables the game reads (DataManager's), and once they are sound the templates they
  // name, and writes every fault to the error log, one line each, so a designer sees all of them
  // at once; the program starts with none. A text that could not be read gives its own lines.
  static std::vector<std::string> CheckLoaded();
};

}  // namespace tobbel
