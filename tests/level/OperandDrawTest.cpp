#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "level/BuilderOperation.h"
#include "level/LevelConfig.h"
#include "level/OperandMath.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;

// A stage with one row of `width` ordinary cells at row 0 (or pairs on rows 0 and 1).
DataStage RowStage(std::int32_t curHp, std::array<std::int32_t, 2> range, int width,
                   bool pairs = false, std::array<std::int32_t, 2> mul = {2, 3}) {
  DataStage stage;
  stage.CurHp = curHp;
  stage.RangeValue = range;
  stage.RangeValue_Mul = mul;
  stage.GridMap.resize(12);
  for (int col = 0; col < width; ++col) {
    DataGrid& low = stage.GridMap[static_cast<size_t>(col)].emplace();
    low.Col = col;
    low.Ope = "type";
    if (pairs) {
      low.Type = TYPE_GRID::PLATFORM_COMBINE;
      DataGrid& high = stage.GridMap[static_cast<size_t>(col + 3)].emplace();
      high.Row = 1;
      high.Col = col;
      high.Type = TYPE_GRID::PLATFORM_COMBINE_SUB;
    }
  }
  return stage;
}

const DataGrid& At(const DataStage& stage, int index) {
  return *stage.GridMap[static_cast<size_t>(index)];
}

std::int32_t LowestAfterRow(const DataStage& stage, std::int32_t before, int width) {
  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  for (int col = 0; col < width; ++col)
    lowest = std::min(lowest, OperandMath::Apply(before, At(stage, col).Ope, At(stage, col).Value));
  return lowest;
}

class SingleRowTest : public ::testing::Test {
 protected:
  DataManager config_{test::Config()};
  BuilderOperation operation_{config_};
};

// Two additive options of a row never share an operand while the window has room; all lie in a
// window at most ten wide inside the range; CurHp drops to the row's lowest outcome.
TEST_F(SingleRowTest, AdditiveOperandsAreDistinctInsideATenWideWindow) {
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    test::Seed(seed);
    DataStage stage = RowStage(30, {1, 20}, 3);
    operation_.RandomOpe("2", 3, stage, 0);
    std::set<std::int32_t> operands;
    int minus = 0;
    for (int col = 0; col < 3; ++col) {
      const DataGrid& cell = At(stage, col);
      ASSERT_TRUE(cell.Ope == "+" || cell.Ope == "-") << cell.Ope;
      minus += cell.Ope == "-" ? 1 : 0;
      EXPECT_GE(cell.Value, 1);
      EXPECT_LE(cell.Value, 20);
      operands.insert(cell.Value);
    }
    // The introduced "-" comes first, then joins "+" in the pool.
    EXPECT_EQ(At(stage, 0).Ope, "-");
    EXPECT_GE(minus, 1);
    EXPECT_EQ(operands.size(), 3U) << "seed " << seed;
    EXPECT_LT(*operands.rbegin() - *operands.begin(), 10);
    EXPECT_EQ(stage.CurHp, LowestAfterRow(stage, 30, 3));
  }
}

// With one value to draw from, the redraws give up after ten and the value repeats.
TEST_F(SingleRowTest, RedrawsEndWhenTheWindowHasNoRoom) {
  test::Seed(4);
  DataStage stage = RowStage(10, {4, 4}, 3);
  operation_.RandomOpe("1", 3, stage, 0);
  for (int col = 0; col < 3; ++col) {
    EXPECT_EQ(At(stage, col).Ope, "+");
    EXPECT_EQ(At(stage, col).Value, 4);
  }
  EXPECT_EQ(stage.CurHp, 14);
}

TEST_F(SingleRowTest, MultiplicativeOperandsComeFromTheirOwnRange) {
  std::set<std::int32_t> factors;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    test::Seed(seed);
    DataStage stage = RowStage(7, {1, 9}, 2, false, {2, 4});
    operation_.RandomOpe("10", 2, stage, 0);
    EXPECT_EQ(At(stage, 0).Ope, "*") << "the introduced operator comes first";
    for (int col = 0; col < 2; ++col) {
      const DataGrid& cell = At(stage, col);
      if (cell.Ope == "*") {
        factors.insert(cell.Value);
      } else {
        EXPECT_EQ(cell.Ope, "+");
        EXPECT_LE(cell.Value, 9);
      }
    }
    EXPECT_EQ(stage.CurHp, LowestAfterRow(stage, 7, 2));
  }
  EXPECT_EQ(factors, (std::set<std::int32_t>{2, 3, 4}));
}

TEST_F(SingleRowTest, DivisionTruncatesTowardZero) {
  for (std::uint32_t seed = 0; seed < 50; ++seed) {
    test::Seed(seed);
    DataStage stage = RowStage(7, {1, 9}, 1, false, {2, 3});
    operation_.RandomOpe("11", 1, stage, 0);
    ASSERT_EQ(At(stage, 0).Ope, "/");
    EXPECT_EQ(stage.CurHp, 7 / At(stage, 0).Value);  // 3 or 2
  }
}

// "6" and "15" keep every additive operand below the lowest value reached before the row, as
// long as that value is above R0; at or below R0 the window is empty and gives R0.
TEST_F(SingleRowTest, CappedTypesStayBelowTheLowestValueReached) {
  const struct {
    const char* type;
    std::int32_t curHp;
    std::int32_t highest;  // largest operand the row may have
  } cases[] = {
      {"6", 2, 1},  {"6", 5, 4},    {"6", 12, 11}, {"6", 50, 20}, {"15", 3, 2},
      {"15", 9, 8}, {"15", 40, 20}, {"6", 1, 1},   {"15", 0, 1},  // not above R0: R0 itself
  };
  for (const auto& c : cases) {
    std::set<std::int32_t> seen;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
      test::Seed(seed);
      DataStage stage = RowStage(c.curHp, {1, 20}, 3);
      operation_.RandomOpe(c.type, 3, stage, 0);
      for (int col = 0; col < 3; ++col) {
        const DataGrid& cell = At(stage, col);
        seen.insert(cell.Value);
        EXPECT_GE(cell.Value, 1);
        EXPECT_LE(cell.Value, c.highest) << c.type << " from " << c.curHp;
        if (c.curHp > 1) {
          EXPECT_LT(cell.Value, c.curHp);
        }
      }
    }
    EXPECT_EQ(*seen.rbegin(), c.highest) << c.type << " from " << c.curHp;
  }
}

TEST_F(SingleRowTest, EmptyOperatorListsFallBackToPlus) {
  DicData data = test::Config();
  data["OPERATION"]["1"] = test::OperationRow("0", "0", "0");
  const DataManager config(std::move(data));
  test::Seed(8);
  test::LogCapture log;
  DataStage stage = RowStage(5, {1, 9}, 2);
  BuilderOperation(config).RandomOpe("1", 2, stage, 0);
  EXPECT_THAT(log.debug, ElementsAre("Random Operation One Error", "Random Operation One Error"));
  EXPECT_EQ(At(stage, 0).Ope, "+");
  EXPECT_EQ(At(stage, 1).Ope, "+");
  EXPECT_NE(At(stage, 0).Value, At(stage, 1).Value);
  EXPECT_EQ(stage.CurHp, 5 + std::min(At(stage, 0).Value, At(stage, 1).Value));
}

// The row reseeds before its first draw, so what came before does not change it.
TEST_F(SingleRowTest, RowFollowsFromTheCounterAlone) {
  std::vector<DataStage> rows;
  for (std::uint32_t before : {1U, 99U, 12345U}) {
    Random::Shared().InitState(before);
    BuilderOperation::randomseed = 500;
    DataStage stage = RowStage(20, {1, 30}, 3);
    operation_.RandomOpe("14", 3, stage, 0);
    EXPECT_EQ(BuilderOperation::randomseed, 501U);
    rows.push_back(std::move(stage));
  }
  for (int col = 0; col < 3; ++col) {
    EXPECT_EQ(At(rows[1], col).Ope, At(rows[0], col).Ope);
    EXPECT_EQ(At(rows[1], col).Value, At(rows[0], col).Value);
    EXPECT_EQ(At(rows[2], col).Value, At(rows[0], col).Value);
  }
}

TEST_F(SingleRowTest, UnknownTypeFillsNothing) {
  DicData data = test::Config();
  data["OPERATION"]["7"] = test::OperationRow("0", "+", "+");
  const DataManager config(std::move(data));
  test::Seed(9);
  DataStage stage = RowStage(5, {1, 9}, 2);
  BuilderOperation(config).RandomOpe("7", 2, stage, 0);
  EXPECT_EQ(At(stage, 0).Ope, "type");
  EXPECT_EQ(At(stage, 0).Value, 0);
  EXPECT_EQ(stage.CurHp, 5);
  EXPECT_EQ(BuilderOperation::randomseed, 9U);
}

// The three additive pairs always add their target together; targets lie below R1 and differ
// within a row; CurHp rises by the smallest target.
TEST(CombinedRowTest, AdditivePairsAddTheirTarget) {
  const struct {
    const char* pair;
    const char* low;
    const char* high;
  } cases[] = {{"+|+", "+", "+"}, {"-|+", "-", "+"}, {"+|-", "+", "-"}};
  for (const auto& c : cases) {
    DicData data = test::Config();
    data["OPERATION"]["9"] = test::OperationRow("1", "0", c.pair);
    const DataManager config(std::move(data));
    const BuilderOperation operation(config);
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
      test::Seed(seed);
      DataStage stage = RowStage(20, {3, 15}, 3, true);
      operation.RandomOpe("9", 3, stage, 0);
      EXPECT_EQ(BuilderOperation::randomseed, seed + 3) << "one reseed per pair";
      std::set<std::int32_t> targets;
      for (int col = 0; col < 3; ++col) {
        const DataGrid& low = At(stage, col);
        const DataGrid& high = At(stage, col + 3);
        ASSERT_EQ(low.Ope, c.low) << c.pair;
        ASSERT_EQ(high.Ope, c.high) << c.pair;
        // "+|+" splits the target at a drawn point from R0 on; the others draw above it.
        EXPECT_GE(low.Value, std::string_view(c.pair) == "+|+" ? 3 : 1) << c.pair;
        EXPECT_GE(high.Value, std::string_view(c.pair) == "+|+" ? 0 : 1) << c.pair;
        EXPECT_LE(std::max(low.Value, high.Value), 15) << c.pair;
        const std::int32_t target =
            OperandMath::Apply(OperandMath::Apply(0, low.Ope, low.Value), high.Ope, high.Value);
        EXPECT_GE(target, 3) << c.pair;
        EXPECT_LT(target, 15) << c.pair;
        targets.insert(target);
      }
      EXPECT_EQ(targets.size(), 3U) << c.pair << " seed " << seed;
      EXPECT_EQ(stage.CurHp, 20 + *targets.begin());
    }
  }
}

// Every combined type takes its pairs from OPERATION "9", whatever its own row lists.
TEST(CombinedRowTest, EveryCombinedTypeUsesTheListsOfTypeNine) {
  DicData data = test::Config();
  data["OPERATION"]["3"] = test::OperationRow("1", "+|+", "+|+");
  data["OPERATION"]["9"] = test::OperationRow("1", "0", "-|+");
  const DataManager config(std::move(data));
  for (const char* type : {"3", "12", "16"}) {
    test::Seed(21);
    DataStage stage = RowStage(20, {3, 15}, 3, true);
    BuilderOperation(config).RandomOpe(type, 2, stage, 1);
    EXPECT_EQ(At(stage, 1).Ope, "-") << type;
    EXPECT_EQ(At(stage, 4).Ope, "+") << type;
    EXPECT_EQ(At(stage, 0).Ope, "type") << "cells before the first index are left alone";
  }
}

// Another pair applies its parts in order: additive parts below the target, others from RANGE_M.
TEST(CombinedRowTest, OtherPairsApplyTheirPartsInOrder) {
  DicData data = test::Config();
  data["OPERATION"]["9"] = test::OperationRow("1", "0", "*|-");
  const DataManager config(std::move(data));
  for (std::uint32_t seed = 0; seed < 100; ++seed) {
    test::Seed(seed);
    DataStage stage = RowStage(20, {3, 15}, 2, true, {2, 3});
    BuilderOperation(config).RandomOpe("9", 2, stage, 0);
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    for (int col = 0; col < 2; ++col) {
      const DataGrid& low = At(stage, col);
      const DataGrid& high = At(stage, col + 3);
      ASSERT_EQ(low.Ope, "*");
      ASSERT_EQ(high.Ope, "-");
      EXPECT_TRUE(low.Value == 2 || low.Value == 3) << low.Value;
      EXPECT_GE(high.Value, 3);
      EXPECT_LT(high.Value, 14);
      lowest = std::min(lowest, 20 * low.Value - high.Value);
    }
    EXPECT_EQ(stage.CurHp, lowest);
  }
}

}  // namespace
}  // namespace tobbel
