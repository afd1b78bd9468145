// The best way on through a question: the cell whose paths bring the most to the next monster.
#include "level/BestChoice.h"

#include <gtest/gtest.h>

#include <optional>

namespace tobbel {
namespace {

void Put(DataStage& stage, std::int32_t row, std::int32_t col, const char* ope, std::int32_t value,
         TYPE_GRID type = TYPE_GRID::PLATFORM) {
  // Cells lie row by row, three to a row, so row 4, column 2 is index 14. The map must already be
  // large enough, as the index is not checked.
  DataGrid& cell = stage.GridMap[static_cast<size_t>(row * 3 + col)].emplace();
  cell.Ope = ope;
  cell.Value = value;
  cell.Row = row;
  cell.Col = col;
  cell.Type = type;
}

// Question 1: row 0 "+1" "+4" "-2", row 1 "*3" "+9"; monster on row 2. Question 2: a pair "-3"
// then "+7" in column 0, or "+2" then "+1" in column 2; boss on row 5.
DataStage Level() {
  DataStage stage;
  // Six rows of three; places without a Put stay empty, such as row 1, column 2.
  stage.GridMap.resize(18);
  // Holds the rows that end a question, the monster's as well as the boss's.
  stage.BossRows = {2, 5};
  stage.MaxLevel = 6;
  Put(stage, 0, 0, "+", 1);
  Put(stage, 0, 1, "+", 4);
  Put(stage, 0, 2, "-", 2);
  Put(stage, 1, 0, "*", 3);
  Put(stage, 1, 1, "+", 9);
  Put(stage, 2, 1, "", 0, TYPE_GRID::MONSTER);
  Put(stage, 3, 0, "-", 3, TYPE_GRID::PLATFORM_COMBINE);
  Put(stage, 4, 0, "+", 7, TYPE_GRID::PLATFORM_COMBINE_SUB);
  Put(stage, 3, 2, "+", 2, TYPE_GRID::PLATFORM_COMBINE);
  Put(stage, 4, 2, "+", 1, TYPE_GRID::PLATFORM_COMBINE_SUB);
  Put(stage, 5, 1, "", 0, TYPE_GRID::BOSS);
  return stage;
}

TEST(BestChoiceTest, TheBestValueAfterACellFollowsEveryPathToTheNextMonster) {
  struct Case {
    const char* what;
    std::int32_t value;
    std::int32_t row;
    std::int32_t col;
    std::optional<std::int32_t> best;
  };
  // From 5, "+4" gives 9, and then "*3" makes 27 where "+9" would make 18. The pairs run through
  // both rows: 10 - 3 + 7 = 14 and 10 + 2 + 1 = 13.
  const Case cases[] = {
      {"+1 then the best of *3 and +9", 5, 0, 0, 18},  // 6 * 3
      {"+4 then *3", 5, 0, 1, 27},
      {"-2 then +9 beats *3 on a small value", 1, 0, 2, 8},  // -1 + 9 against -3
      {"the last row before the monster: the cell alone", 10, 1, 1, 19},
      {"a pair counts both its cells", 10, 3, 0, 14},
      {"the other pair", 10, 3, 2, 13},
      {"an empty place", 5, 1, 2, std::nullopt},
  };
  const DataStage stage = Level();
  for (const Case& c : cases)
    EXPECT_EQ(BestChoice::BestAfter(stage, c.value, c.row, c.col), c.best) << c.what;
}

TEST(BestChoiceTest, TheBestColumnIsChosenAmongTheAllowedOnes) {
  struct Case {
    const char* what;
    std::int32_t value;
    std::int32_t row;
    unsigned allowed;
    std::int32_t from;
    std::optional<std::int32_t> column;
  };
  // Bit n of allowed stands for column n, and from is the column ties are measured from. With
  // 0b101 the 27 of column 1 is barred, and column 0 wins with 18 against 12 from column 2 (5 - 2
  // + 9).
  const Case cases[] = {
      {"all allowed", 5, 0, 0b111, 0, 1},
      {"the best one barred", 5, 0, 0b101, 1, 0},
      {"beside the best one", 1, 0, 0b111, 2, 1},
      {"nothing allowed", 5, 0, 0, 1, std::nullopt},
      {"only an empty place allowed", 5, 1, 0b100, 2, std::nullopt},
      {"the better of two pairs", 10, 3, 0b111, 1, 0},
  };
  const DataStage stage = Level();
  for (const Case& c : cases)
    EXPECT_EQ(BestChoice::Column(stage, c.value, c.row, c.allowed, c.from), c.column) << c.what;
}

TEST(BestChoiceTest, BetweenEqualsTheNearestColumnWins) {
  // Columns 0 and 2 both turn 3 into 5 and column 1 gives 4, so the starting column decides. From
  // column 1 both are one step away, and the left one is taken.
  DataStage stage;
  stage.GridMap.resize(6);
  stage.BossRows = {1};
  stage.MaxLevel = 2;
  Put(stage, 0, 0, "+", 2);
  Put(stage, 0, 1, "+", 1);
  Put(stage, 0, 2, "+", 2);
  Put(stage, 1, 1, "", 0, TYPE_GRID::MONSTER);
  EXPECT_EQ(BestChoice::Column(stage, 3, 0, 0b111, 2), 2);
  EXPECT_EQ(BestChoice::Column(stage, 3, 0, 0b111, 0), 0);
  EXPECT_EQ(BestChoice::Column(stage, 3, 0, 0b111, 1), 0) << "as near: the left one";
}

}  // namespace
}  // namespace tobbel
