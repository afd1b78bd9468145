/*
 * Decides what a move leads to by reading the level's cells and boss rows, changing nothing. Three
 * cells make a row, so sides -1, 0 and 1 of row 2 are indexes 6, 7 and 8.
 */
#include "stage/MoveRules.h"

#include <algorithm>

namespace tobbel {

bool MoveRules::IsBossRow(const DataStage& stage, std::int32_t row) {
  return std::find(stage.BossRows.begin(), stage.BossRows.end(), row) != stage.BossRows.end();
}

MoveRules::Up MoveRules::MoveUp(const DataStage& stage, std::int32_t row, std::int32_t side) {
  // A monster row is entered from any column, so it is tested before the cell above.
  if (IsBossRow(stage, row + 1)) return Up::ToMonster;
  // Also works from the ground: row -1, side 0 gives -2, plus 3 is cell 1.
  return stage.CellAt(Index(row, side) + 3) == nullptr ? Up::JumpInPlace : Up::ToPlatform;
}

MoveRules::Side MoveRules::MoveSide(const DataStage& stage, std::int32_t row, std::int32_t side,
                                    bool isleft) {
  const bool atEdge = isleft ? side == -1 : side == 1;
  // The ground has no cells and its indexes are negative, so it is answered before any lookup.
  if (row == -1) return atEdge ? Side::Bump : Side::Step;
  if (IsBossRow(stage, row)) return atEdge ? Side::Teeter : Side::Step;
  const DataGrid* cell = stage.CellAt(Index(row, side));
  if (cell != nullptr && cell->Type == TYPE_GRID::PLATFORM_COMBINE) return Side::Bump;
  // The edge is tested first because the next index would wrap: from cell 2 one to the right is 3,
  // in the row above.
  if (atEdge || stage.CellAt(Index(row, side) + (isleft ? -1 : 1)) == nullptr) return Side::Teeter;
  return Side::Step;
}

}  // namespace tobbel
