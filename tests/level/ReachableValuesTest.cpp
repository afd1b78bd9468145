#include "level/ReachableValues.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tobbel {
namespace {

using ::testing::ElementsAre;

void Put(DataStage& stage, std::int32_t row, std::int32_t col, const char* ope, std::int32_t value,
         TYPE_GRID type = TYPE_GRID::PLATFORM) {
  DataGrid& cell = stage.GridMap[static_cast<size_t>(row * 3 + col)].emplace();
  cell.Ope = ope;
  cell.Value = value;
  cell.Row = row;
  cell.Col = col;
  cell.Type = type;
}

// Start 5. Question 1: row 0 "+2" or "-1", row 1 "*2" (one cell); monster on row 2.
// Question 2: a pair "-3" then "+7" in column 1, or "+1" then "+1" in column 2; boss on row 5.
DataStage TwoQuestions() {
  DataStage stage;
  stage.InitHP = 5;
  stage.GridMap.resize(24);
  stage.BossRows = {2, 5};
  stage.MaxLevel = 6;
  Put(stage, 0, 0, "+", 2);
  Put(stage, 0, 1, "-", 1);
  Put(stage, 1, 0, "*", 2);
  Put(stage, 2, 1, "", 0, TYPE_GRID::MONSTER);
  Put(stage, 3, 1, "-", 3, TYPE_GRID::PLATFORM_COMBINE);
  Put(stage, 4, 1, "+", 7, TYPE_GRID::PLATFORM_COMBINE_SUB);
  Put(stage, 3, 2, "+", 1, TYPE_GRID::PLATFORM_COMBINE);
  Put(stage, 4, 2, "+", 1, TYPE_GRID::PLATFORM_COMBINE_SUB);
  Put(stage, 5, 1, "", 0, TYPE_GRID::BOSS);
  return stage;
}

TEST(ReachableValuesTest, ValuesCarryFromQuestionToQuestionOverEveryPath) {
  const ReachableValues reach(TwoQuestions());
  // 5 -> {7, 4} -> {14, 8}; then 14 -> 11 -> 18 or 14 -> 15 -> 16; 8 -> 5 -> 12 or 8 -> 10.
  EXPECT_THAT(reach.AfterQuestions(), ElementsAre(ElementsAre(8, 14), ElementsAre(10, 12, 16, 18)));
  EXPECT_EQ(reach.Lowest(), 4);
  EXPECT_EQ(reach.Highest(), 18);
}

// The first cell of a pair is landed on too, so its dip counts.
TEST(ReachableValuesTest, FirstCellOfAPairCountsAsALanding) {
  DataStage stage = TwoQuestions();
  stage.GridMap[10]->Value = 20;  // the pair in column 1 becomes "-20" then "+25"
  stage.GridMap[13]->Value = 25;
  const ReachableValues reach(stage);
  EXPECT_EQ(reach.Lowest(), 8 - 20);
  EXPECT_THAT(reach.AfterQuestions()[1], ElementsAre(10, 13, 16, 19));
}

TEST(ReachableValuesTest, DivisionTruncatesAndByZeroKeepsTheValue) {
  DataStage stage;
  stage.InitHP = 7;
  stage.GridMap.resize(12);
  stage.BossRows = {1};
  Put(stage, 0, 0, "/", 2);
  Put(stage, 0, 1, "/", 0);
  Put(stage, 1, 1, "", 0, TYPE_GRID::BOSS);
  const ReachableValues reach(stage);
  EXPECT_THAT(reach.AfterQuestions(), ElementsAre(ElementsAre(3, 7)));
}

TEST(ReachableValuesTest, LevelWithoutQuestionsReachesOnlyTheStart) {
  DataStage stage;
  stage.InitHP = 4;
  const ReachableValues reach(stage);
  EXPECT_TRUE(reach.AfterQuestions().empty());
  EXPECT_EQ(reach.Lowest(), 4);
  EXPECT_EQ(reach.Highest(), 4);
}

}  // namespace
}  // namespace tobbel
