#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/DataManager.h"

namespace tobbel {

// Lenient reads of the configuration for the level builder: a missing row or column is empty
// text, never a throw. Faults are the config checker's to report.
class ConfigLookup {
 public:
  // The row, or null when the form or the row is missing.
  [[nodiscard]] static const DicRow* Row(const DataManager& config, std::string_view form,
                                         std::string_view key);
  // The column's text; empty when the row is null or the column missing.
  [[nodiscard]] static std::string_view Column(const DicRow* row, std::string_view column);
  // The parts of a list joined by `separator`. "0" stands for the empty list; empty text (a
  // missing column) is taken as empty too rather than as one empty key.
  [[nodiscard]] static std::vector<std::string> List(std::string_view text, char separator);
};

}  // namespace tobbel
