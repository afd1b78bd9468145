#pragma once

#include <string>

#include "level/DataStage.h"

namespace tobbel {

// A built level as text, top row first: three columns of cells, each as its operator and
// operand ("+3", "*2"), the cells of a combined pair in brackets ("[-4]"), a monster as M and
// the boss as B, and beside every monster the values the hero can carry into it.
class LevelGridText {
 public:
  [[nodiscard]] static std::string Format(const DataStage& stage);
};

}  // namespace tobbel
