/*
 * Rates a cell by applying its operation to the hero's value, following the paths from there to
 * the next monster row and keeping the highest result. Column does this for the allowed cells of
 * one row and returns the winner.
 */
#include "level/BestChoice.h"

#include <algorithm>
#include <cstdlib>

#include "level/OperandMath.h"
#include "level/ReachableValues.h"

namespace tobbel {

std::optional<std::int32_t> BestChoice::BestAfter(const DataStage& stage, std::int32_t value,
                                                  std::int32_t row, std::int32_t col) {
  const DataGrid* cell = stage.CellAt((std::int64_t{row} * 3) + col);
  if (cell == nullptr) return std::nullopt;
  std::int32_t landed = OperandMath::Apply(value, cell->Ope, cell->Value);
  std::int32_t next = row + 1;
  // A combined pair fills two rows, so the upper cell is applied as well and the paths go on above
  // it: from row 4 they start at row 6.
  if (cell->Type == TYPE_GRID::PLATFORM_COMBINE) {
    if (const DataGrid* above = stage.CellAt((std::int64_t{row + 1} * 3) + col))
      landed = OperandMath::Apply(landed, above->Ope, above->Value);
    next = row + 2;
  }
  // Taking the first match relies on BossRows being in ascending order: with rows 3 and 8, a cell
  // in row 4 leads to 8. Past the last monster the end of the grid is the goal.
  const auto monster = std::find_if(stage.BossRows.begin(), stage.BossRows.end(),
                                    [row](std::int32_t r) { return r > row; });
  const std::int32_t to = monster != stage.BossRows.end() ? *monster : stage.MaxLevel;
  const std::vector<std::int32_t> values =
      ReachableValues::Across(stage, {landed}, next, to).values;
  return values.empty() ? landed : *std::max_element(values.begin(), values.end());
}

std::optional<std::int32_t> BestChoice::Column(const DataStage& stage, std::int32_t value,
                                               std::int32_t row, unsigned allowed,
                                               std::int32_t from) {
  std::optional<std::int32_t> best;
  std::int32_t bestValue = 0;
  for (std::int32_t col = 0; col < 3; ++col) {
    if ((allowed & (1U << static_cast<unsigned>(col))) == 0) continue;
    const std::optional<std::int32_t> after = BestAfter(stage, value, row, col);
    if (!after) continue;
    // The strict comparison leaves full ties to the left column: from column 1, equal columns 0
    // and 2 give 0, while from column 2 they give 2.
    const bool nearer = best && std::abs(col - from) < std::abs(*best - from);
    if (!best || *after > bestValue || (*after == bestValue && nearer)) {
      best = col;
      bestValue = *after;
    }
  }
  return best;
}

}  // namespace tobbel
