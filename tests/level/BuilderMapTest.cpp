/*
 * Builds level records from configuration tables and checks what comes out: how counts, ranges and
 * type lists are read, which values are drawn, and what happens with an unknown level or with
 * values that make no sense. Nearly all the build tests make a small table in memory by overriding
 * columns of a default row, wrap it in a DataManager and pass that to a BuilderMap. The last test
 * goes through the shared builder and resource files instead. Draws come from a common random
 * generator, so tests that depend on their spread seed it first.
 */
#include "level/BuilderMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "app/Singletons.h"
#include "level/LevelConfig.h"
#include "platform/resource/ResourceLoader.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::shared_ptr<DataStage> BuildLevel(const DataManager& config, std::string_view key = "000001") {
  std::shared_ptr<DataStage> stage;
  // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(BuilderMap(config).Build(key, stage));
  EXPECT_NE(stage, nullptr);
  return stage;
}

// Every value a count can give over many draws.
std::set<std::int32_t> CountOutcomes(std::string_view info) {
  // A fixed seed makes every run draw the same numbers. With at most three possible values in the
  // cases below, 400 draws leave practically no chance of missing one.
  test::Seed(5);
  std::set<std::int32_t> seen;
  for (int i = 0; i < 400; ++i)
    seen.insert(BuilderMap::RandomCount(info));
  return seen;
}

TEST(BuilderMapCountTest, CountsGiveTheirNumberOrEveryValueOfTheirSpan) {
  // Both ends of a span can be drawn: "2-4" gives 2, 3 and 4, and "5-5" gives just 5.
  const struct {
    const char* info;
    std::set<std::int32_t> outcomes;
  } cases[] = {
      {"3", {3}},   {"0", {0}},        {"2-4", {2, 3, 4}},
      {"5-5", {5}}, {"1-2-9", {1, 2}},  // further parts are ignored
  };
  for (const auto& c : cases)
    EXPECT_EQ(CountOutcomes(c.info), c.outcomes) << c.info;
}

TEST(BuilderMapCountTest, RangesAreTheirPairOrOneNumberTwice) {
  using Pair = std::array<std::int32_t, 2>;
  // Nothing is drawn here, unlike with RandomCount: the two ends are returned as they stand.
  EXPECT_EQ(BuilderMap::SplitRange("1-5"), (Pair{1, 5}));
  EXPECT_EQ(BuilderMap::SplitRange("7"), (Pair{7, 7}));
  EXPECT_EQ(BuilderMap::SplitRange("12-30"), (Pair{12, 30}));
}

TEST(BuilderMapBuildTest, FillsTheRecordFromTheLevelAndItsTheme) {
  const DataManager config(test::Config(test::LevelRow({{"OPERATION_TYPE", "3-9"},
                                                        {"OPERATION_TYPE_N", "0"},
                                                        {"OPTIONS_COUNT", "2"},
                                                        {"QUES_COUNT", "4"},
                                                        {"STAR_COUNT", "5"},
                                                        {"NEXT_LEVEL", "000002"},
                                                        {"RANGE", "2-12"},
                                                        {"RANGE_M", "1-4"}})));
  test::Seed(1);
  const auto stage = BuildLevel(config);
  EXPECT_EQ(stage->ID, "000001");
  EXPECT_EQ(stage->Theme, "grass");
  // The row above sets neither the hero's strength nor the hearts, so these are the defaults of
  // the test configuration.
  EXPECT_EQ(stage->InitHP, 10);
  EXPECT_EQ(stage->InitHeart, 3);
  EXPECT_EQ(stage->OptionCount, (std::array<std::int32_t, 2>{2, 2}));
  // In the type columns the dash separates the entries of a list, so "3-9" means the types 3 and 9
  // and nothing between them.
  EXPECT_THAT(stage->OptionType, ElementsAre("3", "9"));
  EXPECT_THAT(stage->OptionType_N, IsEmpty());
  EXPECT_EQ(stage->QuesCount, 4);
  EXPECT_EQ(stage->StarCount, 5);
  EXPECT_EQ(stage->NextId, "000002");
  EXPECT_EQ(stage->RangeValue, (std::array<std::int32_t, 2>{2, 12}));
  EXPECT_EQ(stage->RangeValue_Mul, (std::array<std::int32_t, 2>{1, 4}));
  // Compared with a tolerance, since 2.4 and 2.2 have no exact binary form.
  EXPECT_FLOAT_EQ(stage->Gap, 3.0F);
  EXPECT_FLOAT_EQ(stage->Platform_W, 2.4F);
  EXPECT_FLOAT_EQ(stage->Platform_H, 2.2F);
}

TEST(BuilderMapBuildTest, DrawnCountsCoverTheirSpans) {
  const DataManager config(test::Config(
      test::LevelRow({{"PLAYER_DEFAULT", "5-9"}, {"HEART_COUNT", "2-4"}, {"QUES_COUNT", "1-3"}})));
  test::Seed(2);
  std::set<std::int32_t> hp;
  std::set<std::int32_t> hearts;
  std::set<std::int32_t> questions;
  // The widest span has five values, so 300 builds are ample to see each of them, and a value
  // outside the span would show up as an extra member of the set.
  for (int i = 0; i < 300; ++i) {
    const auto stage = BuildLevel(config);
    hp.insert(stage->InitHP);
    hearts.insert(stage->InitHeart);
    questions.insert(stage->QuesCount);
  }
  EXPECT_EQ(hp, (std::set<std::int32_t>{5, 6, 7, 8, 9}));
  EXPECT_EQ(hearts, (std::set<std::int32_t>{2, 3, 4}));
  EXPECT_EQ(questions, (std::set<std::int32_t>{1, 2, 3}));
}

// The generator lowers CurHp while it works (subtraction in every row here); the record handed
// out starts the hero at its starting value with all hearts.
TEST(BuilderMapBuildTest, HandsOutTheHeroAtItsStartWithAllHearts) {
  const DataManager config(test::Config(test::LevelRow({{"PLAYER_DEFAULT", "20-30"},
                                                        {"HEART_COUNT", "1-5"},
                                                        {"OPERATION_TYPE", "2-6"},
                                                        {"QUES_COUNT", "4"}})));
  test::Seed(3);
  for (int i = 0; i < 100; ++i) {
    const auto stage = BuildLevel(config);
    // The starting strength is drawn anew for each build, so the current one is compared with it
    // and not with a fixed number.
    EXPECT_EQ(stage->CurHp, stage->InitHP);
    EXPECT_EQ(stage->CurHeart, stage->InitHeart);
    EXPECT_GE(stage->InitHP, 20);
    EXPECT_LE(stage->InitHP, 30);
  }
}

TEST(BuilderMapBuildTest, TypeListOfZeroIsEmpty) {
  const DataManager config(
      test::Config(test::LevelRow({{"OPERATION_TYPE", "0"}, {"OPERATION_TYPE_N", "10-3"}})));
  const auto stage = BuildLevel(config);
  EXPECT_THAT(stage->OptionType, IsEmpty());
  // The entries keep the order of the text; they are neither sorted nor read as a span running
  // backwards.
  EXPECT_THAT(stage->OptionType_N, ElementsAre("10", "3"));
}

TEST(BuilderMapBuildTest, EveryBuildIsANewRecord) {
  const DataManager config(test::Config());
  const BuilderMap builder(config);
  std::shared_ptr<DataStage> first;
  builder.Build("000001", first);
  // Marks the first record. If the second build reused it, the mark would be overwritten and the
  // check of the held record would fail.
  first->CurHeart = 0;
  // Holding the old record also keeps its memory in use, so the new one cannot land at the same
  // address and look like the same record.
  std::shared_ptr<DataStage> held = first;
  builder.Build("000001", first);
  EXPECT_NE(first, held);
  EXPECT_EQ(held->CurHeart, 0);
  EXPECT_EQ(first->CurHeart, first->InitHeart);
}

TEST(BuilderMapBuildTest, UnknownLevelIsLoggedAndTheFirstLevelBuilt) {
  DicData data = test::Config(test::LevelRow({{"QUES_COUNT", "2"}}));
  // The two levels differ in their number of questions, so a result of 2 shows which one was
  // built.
  data["LEVEL"]["000002"] = test::LevelRow({{"QUES_COUNT", "5"}});
  const DataManager config(std::move(data));
  test::LogCapture log;
  const auto stage = BuildLevel(config, "000099");
  EXPECT_EQ(stage->ID, "000001");
  EXPECT_EQ(stage->QuesCount, 2);
  ASSERT_EQ(log.errors.size(), 1U);
  EXPECT_THAT(log.errors[0], HasSubstr("\"000099\""));
}

// A configuration without forms builds an empty level rather than crashing.
TEST(BuilderMapBuildTest, EmptyConfigurationBuildsAnEmptyLevel) {
  const DataManager config(DicData{});
  test::LogCapture log;
  // Not even the first level exists to fall back on, yet Build must still return true and hand out
  // a record, as BuildLevel checks.
  const auto stage = BuildLevel(config, "000001");
  EXPECT_EQ(stage->QuesCount, 0);
  EXPECT_THAT(stage->GridMap, IsEmpty());
  EXPECT_THAT(stage->BossRows, IsEmpty());
  EXPECT_EQ(stage->MaxLevel, 0);
  EXPECT_FALSE(log.errors.empty());
}

// Values the config checker refuses still build a level of the right size, with every cell
// inside the grid, and no crash or undefined arithmetic on the way (the sanitizer build runs
// this too).
TEST(BuilderMapBuildTest, RefusedValuesStillBuildAWholeGrid) {
  // Each case spoils one column: spans that run backwards, zero or negative numbers, text, an
  // unknown theme. 2147483647 is the largest 32-bit signed integer, so adding even 1 to it as such
  // would overflow.
  const struct {
    const char* column;
    const char* value;
  } cases[] = {
      {"OPTIONS_COUNT", "4-9"},    {"OPTIONS_COUNT", "0"},
      {"OPTIONS_COUNT", "3-1"},    {"RANGE", "9-2"},
      {"RANGE", "2147483647"},     {"RANGE_M", "0"},
      {"RANGE_M", "0-2147483647"}, {"QUES_COUNT", "x"},
      {"PLAYER_DEFAULT", "-5"},    {"OPERATION_TYPE", "7-8"},
      {"OPERATION_TYPE", ""},      {"THEME", "moon"},
  };
  for (const auto& c : cases) {
    // The long type list sends the generator through many kinds of question with the same bad
    // value.
    const DataManager config(test::Config(
        test::LevelRow({{"OPERATION_TYPE", "1-2-6-9-10-11-14-15"}, {c.column, c.value}})));
    // Seeded anew for each case, so a failing one draws the same numbers whatever cases stand
    // before it.
    test::Seed(31);
    test::LogCapture log;
    for (int build = 0; build < 20; ++build) {
      const auto stage = BuildLevel(config);
      // Each question takes 12 cells, that is 4 rows of 3 columns, so 4 questions make 48. A
      // negative count is raised to 0 first, as the cast would turn it into a huge size.
      ASSERT_EQ(stage->GridMap.size(), 12U * static_cast<size_t>(std::max(stage->QuesCount, 0)))
          << c.column << " " << c.value;
      for (size_t i = 0; i < stage->GridMap.size(); ++i) {
        // A cell may be empty; only its place in the grid has to exist.
        if (!stage->GridMap[i]) continue;
        EXPECT_GE(stage->GridMap[i]->Col, 0);
        EXPECT_LE(stage->GridMap[i]->Col, 2);
        // Cells lie row by row, so a cell's own position must give back its index: row 5, column 2
        // belongs at 5 * 3 + 2 = 17.
        EXPECT_EQ(static_cast<size_t>(stage->GridMap[i]->Row * 3 + stage->GridMap[i]->Col), i);
      }
    }
  }
}

// The game's builder looks the tables up at every build, so a fresh configuration (tests make
// one per case) is what it reads, never a freed one.
TEST(BuilderMapInstanceTest, ReadsTheGameTablesAsTheyAreNow) {
  test::LogCapture log;
  std::shared_ptr<DataStage> stage;
  ResourceLoader::Shared().SetRoot(TOBBEL_TEST_FIXTURES "/config/valid");
  // The new root alone is not enough: tables already loaded would stay in use. The reset drops
  // them, so the next build reads from the root just set.
  Singletons::ResetForTests();
  BuilderMap::Instance().Build("000001", stage);
  EXPECT_EQ(stage->InitHP, 5);
  EXPECT_EQ(stage->StarCount, 2);

  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  Singletons::ResetForTests();
  BuilderMap::Instance().Build("000001", stage);
  // The fixture's first level has 2 stars and the game's own has 3, which shows that the second
  // build did not use the earlier tables.
  EXPECT_EQ(stage->StarCount, 3);
  EXPECT_EQ(stage->Theme, "grass");
}

}  // namespace
}  // namespace tobbel
