/*
 * Checks the answers MoveRules gives for upward and sideways moves against one small hand-drawn
 * level. Both tests build that level afresh and run a table of positions through it, each with its
 * expected answer. No hero, event or frame takes part: the level data and the position are all the
 * calls receive.
 */
#include "stage/MoveRules.h"

#include <gtest/gtest.h>

#include "support/StageScene.h"

namespace tobbel {
namespace {

using Side = MoveRules::Side;
using Up = MoveRules::Up;

// A small level:
//   row 4  .    BOSS  .
//   row 3  +1   +1    .      upper halves of the pairs
//   row 2  +3   +5    .      combined pairs
//   row 1  .    MON   .
//   row 0  +2   .     +4
std::shared_ptr<DataStage> Level() {
  // Five rows, of which 1 and 4 hold monsters. SetCell counts columns from 0 to 2 while the rules
  // take sides from -1 to 1, so side -1 means column 0.
  auto level = test::StageScene::SketchLevel("900009", 5, {1, 4});
  using S = test::StageScene;
  S::SetCell(*level, 0, 0, TYPE_GRID::PLATFORM, "+", 2);
  S::SetCell(*level, 0, 2, TYPE_GRID::PLATFORM, "+", 4);
  S::SetCell(*level, 2, 0, TYPE_GRID::PLATFORM_COMBINE, "+", 3);
  S::SetCell(*level, 2, 1, TYPE_GRID::PLATFORM_COMBINE, "+", 5);
  S::SetCell(*level, 3, 0, TYPE_GRID::PLATFORM_COMBINE_SUB, "+", 1);
  S::SetCell(*level, 3, 1, TYPE_GRID::PLATFORM_COMBINE_SUB, "+", 1);
  return level;
}

TEST(MoveRulesTest, UpLandsOnACellJumpsInPlaceWithoutOneAndFightsAtAMonster) {
  const auto level = Level();
  struct Case {
    const char* where;
    std::int32_t row;
    std::int32_t side;
    Up up;
  };
  // Row -1 is the ground: from there side -1 finds the +2 in row 0, and side 0 finds an empty
  // column.
  const Case cases[] = {
      {"ground, a cell above", -1, -1, Up::ToPlatform},
      {"ground, nothing above", -1, 0, Up::JumpInPlace},
      {"below a monster row, any column", 0, 1, Up::ToMonster},
      {"monster row, a pair above", 1, 0, Up::ToPlatform},
      {"monster row, nothing above", 1, 1, Up::JumpInPlace},
      {"top of a pair, below the boss", 3, -1, Up::ToMonster},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MoveRules::MoveUp(*level, c.row, c.side), c.up) << c.where;
}

TEST(MoveRulesTest, SidewaysStepsBumpsOrTeeters) {
  const auto level = Level();
  struct Case {
    const char* where;
    std::int32_t row;
    std::int32_t side;
    bool isleft;
    Side answer;
  };
  // Stepping right from side -1 leads to column 1. On row 0 it is empty, so the hero teeters; on
  // row 2 it holds +5, so he bumps.
  const Case cases[] = {
      {"ground, inner step", -1, 0, true, Side::Step},
      {"ground, the wall", -1, -1, true, Side::Bump},
      {"monster row, inner step", 1, 0, false, Side::Step},
      {"monster row, the edge", 1, 1, false, Side::Teeter},
      {"platform, no cell beside", 0, -1, false, Side::Teeter},
      {"platform, the edge", 0, 1, false, Side::Teeter},
      {"combined pair, a cell beside", 2, -1, false, Side::Bump},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MoveRules::MoveSide(*level, c.row, c.side, c.isleft), c.answer) << c.where;
}

}  // namespace
}  // namespace tobbel
