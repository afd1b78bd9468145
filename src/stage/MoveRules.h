#pragma once

#include <cstdint>

#include "level/DataStage.h"

namespace tobbel {

// The movement rules of a level: what a move asks of the hero from where it stands (row -1 is
// the ground, side is the column minus 1). Plain rules over the level record; the stage
// controller carries the answers out.
class MoveRules {
 public:
  enum class Up {
    JumpInPlace,  // nothing above to land on: a jump on the spot
    ToPlatform,   // up one row onto the cell above, whose operation then applies
    ToMonster,    // up into a monster's row: the fight begins
  };
  enum class Side {
    Bump,    // the wall at the ground's edge, or out of a combined pair (left only upward)
    Teeter,  // at an edge, or no cell beside the hero
    Step,    // one column over
  };

  [[nodiscard]] static bool IsBossRow(const DataStage& stage, std::int32_t row);
  [[nodiscard]] static Up MoveUp(const DataStage& stage, std::int32_t row, std::int32_t side);
  [[nodiscard]] static Side MoveSide(const DataStage& stage, std::int32_t row, std::int32_t side,
                                     bool isleft);
  [[nodiscard]] static std::int32_t Index(std::int32_t row, std::int32_t side) {
    return (3 * row) + side + 1;
  }
};

}  // namespace tobbel
