#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "level/BuilderMap.h"
#include "level/LevelConfig.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;

std::shared_ptr<DataStage> BuildLevel(const DataManager& config) {
  std::shared_ptr<DataStage> stage;
  BuilderMap(config).Build("000001", stage);
  return stage;
}

const DataGrid* Cell(const DataStage& stage, std::int32_t row, std::int32_t col) {
  const size_t index = static_cast<size_t>(row * 3 + col);
  if (index >= stage.GridMap.size() || !stage.GridMap[index]) return nullptr;
  return &*stage.GridMap[index];
}

// Width and leftmost column of a row's cells; fails the test if they are not side by side.
struct RowShape {
  std::int32_t width = 0;
  std::int32_t left = -1;
};
RowShape Shape(const DataStage& stage, std::int32_t row) {
  RowShape shape;
  for (std::int32_t col = 0; col < 3; ++col) {
    if (Cell(stage, row, col) == nullptr) continue;
    if (shape.left < 0) shape.left = col;
    EXPECT_EQ(col, shape.left + shape.width) << "gap in row " << row;
    ++shape.width;
  }
  return shape;
}

// The first row of every question, question by question.
std::vector<std::int32_t> FirstRows(const DataStage& stage) {
  std::vector<std::int32_t> rows;
  std::int32_t first = 0;
  for (const std::int32_t monster : stage.BossRows) {
    rows.push_back(first);
    first = monster + 1;
  }
  return rows;
}

using Transition = std::tuple<int, int, int, int>;  // c, e, n, new e

// Every further row of a single question against the row below it: width c at column e, then
// width n at column new e.
std::set<Transition> Transitions(const char* optionsCount) {
  const DataManager config(test::Config(test::LevelRow(
      {{"OPTIONS_COUNT", optionsCount}, {"OPERATION_TYPE", "1-2"}, {"QUES_COUNT", "4"}})));
  test::Seed(11);
  std::set<Transition> seen;
  for (int build = 0; build < 300; ++build) {
    const auto stage = BuildLevel(config);
    const std::vector<std::int32_t> firsts = FirstRows(*stage);
    for (size_t q = 0; q < firsts.size(); ++q) {
      RowShape below = Shape(*stage, firsts[q]);
      for (std::int32_t row = firsts[q] + 1; row < stage->BossRows[q]; ++row) {
        const RowShape shape = Shape(*stage, row);
        seen.insert({below.width, below.left, shape.width, shape.left});
        below = shape;
      }
    }
  }
  return seen;
}

TEST(QuestionLayoutTest, FurtherRowsFollowTheLayoutTable) {
  const struct {
    const char* optionsCount;
    std::set<Transition> table;
  } cases[] = {
      // A row of three narrows to one or two at column 0; a row of two at column 0 shrinks to
      // one that may sit at column 0 or 1; at column 1 it stays there; a row of one stays.
      {"1-3",
       {{3, 0, 1, 0},
        {3, 0, 2, 0},
        {2, 0, 1, 0},
        {2, 0, 1, 1},
        {2, 1, 1, 1},
        {1, 0, 1, 0},
        {1, 1, 1, 1},
        {1, 2, 1, 2}}},
      // Rows never get narrower than the fewest options; at the fewest they stay unchanged.
      {"2-3", {{3, 0, 2, 0}, {2, 0, 2, 0}, {2, 1, 2, 1}}},
      {"3-3", {{3, 0, 3, 0}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Transitions(c.optionsCount), c.table) << "OPTIONS_COUNT " << c.optionsCount;
}

TEST(QuestionLayoutTest, FirstRowsSpanTheirWidthAnywhereInTheGrid) {
  const DataManager config(
      test::Config(test::LevelRow({{"OPTIONS_COUNT", "1-3"}, {"OPERATION_TYPE", "1-9"}})));
  test::Seed(12);
  std::set<std::pair<int, int>> seen;  // width, leftmost column
  for (int build = 0; build < 300; ++build) {
    const auto stage = BuildLevel(config);
    for (const std::int32_t row : FirstRows(*stage)) {
      const RowShape shape = Shape(*stage, row);
      seen.insert({shape.width, shape.left});
    }
  }
  EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}}));
}

// Combined: pairs on two rows, then the monster; single: one to three option rows of ordinary
// cells, then the monster. Further rows never hold combined cells.
TEST(QuestionLayoutTest, CombinedQuestionsTakeThreeRowsSingleOnesThreeOrFour) {
  const DataManager config(test::Config(test::LevelRow(
      {{"OPERATION_TYPE", "1-9-2-12"}, {"OPERATION_TYPE_N", "3-16"}, {"QUES_COUNT", "5"}})));
  test::Seed(13);
  std::set<int> combinedSpans;
  std::set<int> singleSpans;
  for (int build = 0; build < 200; ++build) {
    const auto stage = BuildLevel(config);
    const std::vector<std::int32_t> firsts = FirstRows(*stage);
    for (size_t q = 0; q < firsts.size(); ++q) {
      const std::int32_t first = firsts[q];
      const int span = stage->BossRows[q] - first + 1;
      const RowShape shape = Shape(*stage, first);
      const DataGrid* lead = Cell(*stage, first, shape.left);
      ASSERT_NE(lead, nullptr);
      if (lead->Type == TYPE_GRID::PLATFORM_COMBINE) {
        combinedSpans.insert(span);
        for (std::int32_t col = shape.left; col < shape.left + shape.width; ++col) {
          const DataGrid* low = Cell(*stage, first, col);
          const DataGrid* high = Cell(*stage, first + 1, col);
          ASSERT_NE(high, nullptr) << "no partner above column " << col;
          EXPECT_EQ(low->Type, TYPE_GRID::PLATFORM_COMBINE);
          EXPECT_EQ(high->Type, TYPE_GRID::PLATFORM_COMBINE_SUB);
          EXPECT_FALSE(low->IsCanMove);
          EXPECT_FALSE(high->IsCanMove);
        }
        EXPECT_EQ(Shape(*stage, first + 1).width, shape.width);
      } else {
        singleSpans.insert(span);
        for (std::int32_t row = first; row < stage->BossRows[q]; ++row) {
          for (std::int32_t col = 0; col < 3; ++col) {
            if (const DataGrid* cell = Cell(*stage, row, col)) {
              EXPECT_EQ(cell->Type, TYPE_GRID::PLATFORM) << "row " << row;
              EXPECT_TRUE(cell->IsCanMove);
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(combinedSpans, std::set<int>{3});
  EXPECT_EQ(singleSpans, (std::set<int>{3, 4}));
}

TEST(QuestionLayoutTest, OneQuestionLevelHasOnlyTheBoss) {
  const DataManager config(test::Config(test::LevelRow({{"QUES_COUNT", "1"}})));
  test::Seed(14);
  for (int build = 0; build < 50; ++build) {
    const auto stage = BuildLevel(config);
    ASSERT_EQ(stage->BossRows.size(), 1U);
    const std::int32_t bossRow = stage->BossRows[0];
    EXPECT_EQ(stage->MaxLevel, bossRow + 1);
    ASSERT_NE(Cell(*stage, bossRow, 1), nullptr);
    EXPECT_EQ(Cell(*stage, bossRow, 1)->Type, TYPE_GRID::BOSS);
    for (const auto& cell : stage->GridMap)
      EXPECT_TRUE(!cell || cell->Type != TYPE_GRID::MONSTER);
  }
}

// 12 entries per question whatever its shape, one monster row per question, cells only below
// MaxLevel and each at the index of its row and column.
TEST(QuestionLayoutTest, GridHasTwelveEntriesPerQuestionAndOneMonsterRowEach) {
  const DataManager config(
      test::Config(test::LevelRow({{"QUES_COUNT", "1-6"}, {"OPERATION_TYPE", "1-3-14"}})));
  test::Seed(15);
  std::set<std::int32_t> counts;
  for (int build = 0; build < 200; ++build) {
    const auto stage = BuildLevel(config);
    counts.insert(stage->QuesCount);
    ASSERT_EQ(stage->GridMap.size(), 12U * static_cast<size_t>(stage->QuesCount));
    ASSERT_EQ(stage->BossRows.size(), static_cast<size_t>(stage->QuesCount));
    EXPECT_EQ(stage->MaxLevel, stage->BossRows.back() + 1);
    for (size_t q = 0; q < stage->BossRows.size(); ++q) {
      if (q > 0) {
        EXPECT_LT(stage->BossRows[q - 1], stage->BossRows[q]);
      }
      const DataGrid* monster = Cell(*stage, stage->BossRows[q], 1);
      ASSERT_NE(monster, nullptr);
      EXPECT_EQ(monster->Type,
                q + 1 == stage->BossRows.size() ? TYPE_GRID::BOSS : TYPE_GRID::MONSTER);
      EXPECT_EQ(monster->Ope, "");
      EXPECT_EQ(monster->Value, 0);
      EXPECT_EQ(Cell(*stage, stage->BossRows[q], 0), nullptr);
      EXPECT_EQ(Cell(*stage, stage->BossRows[q], 2), nullptr);
    }
    for (size_t i = 0; i < stage->GridMap.size(); ++i) {
      if (!stage->GridMap[i]) continue;
      const DataGrid& cell = *stage->GridMap[i];
      EXPECT_LT(i, 3U * static_cast<size_t>(stage->MaxLevel));
      EXPECT_EQ(static_cast<size_t>(cell.Row * 3 + cell.Col), i);
      EXPECT_EQ(cell.SName, "ViewPlatform");
    }
  }
  EXPECT_EQ(counts, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace tobbel
