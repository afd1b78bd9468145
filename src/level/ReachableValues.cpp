/*
 * Walks the grid during construction, one stretch of option rows per monster, passing each
 * stretch's values on to the next.
 */
#include "level/ReachableValues.h"

namespace tobbel {

ReachableValues::ReachableValues(const DataStage& stage)
    : lowest_(stage.InitHP), highest_(stage.InitHP) {
  std::vector<std::int32_t> values{stage.InitHP};
  std::int32_t row = 0;
  for (const std::int32_t monsterRow : stage.BossRows) {
    values = Across(stage, std::move(values), row, monsterRow, [this](std::int32_t value) {
               See(value);
             }).values;
    afterQuestions_.push_back(values);
    // The next stretch starts above the monster's row, so that row is never applied.
    row = monsterRow + 1;
  }
}

void ReachableValues::See(std::int32_t value) {
  lowest_ = std::min(lowest_, value);
  highest_ = std::max(highest_, value);
}

}  // namespace tobbel
