#include "level/ReachableValues.h"

#include <algorithm>

#include "level/OperandMath.h"

namespace tobbel {
ReachableValues::ReachableValues(const DataStage& stage)
    : lowest_(stage.InitHP), highest_(stage.InitHP) {
  std::vector<std::int32_t> values{stage.InitHP};
  std::vector<std::int32_t> next;
  std::int32_t row = 0;
  for (const std::int32_t monsterRow : stage.BossRows) {
    while (row < monsterRow) {
      next.clear();
      bool combined = false;
      for (const std::int32_t v : values) {
        for (std::int32_t col = 0; col < 3; ++col) {
          const DataGrid* cell = stage.CellAt(std::int64_t{row} * 3 + col);
          if (cell == nullptr) continue;
          std::int32_t w = OperandMath::Apply(v, cell->Ope, cell->Value);
          See(w);
          if (cell->Type == TYPE_GRID::PLATFORM_COMBINE) {
            combined = true;
            if (const DataGrid* above = stage.CellAt(std::int64_t{row + 1} * 3 + col)) {
              w = OperandMath::Apply(w, above->Ope, above->Value);
              See(w);
            }
          }
          next.push_back(w);
        }
      }
      // A row without cells (none in a sound level) leaves the values as they were.
      if (!next.empty()) {
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        values.swap(next);
      }
      row += combined ? 2 : 1;
    }
    afterQuestions_.push_back(values);
    row = monsterRow + 1;
  }
}

void ReachableValues::See(std::int32_t value) {
  lowest_ = std::min(lowest_, value);
  highest_ = std::max(highest_, value);
}

}  // namespace tobbel
