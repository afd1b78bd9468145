// The shipped level set as content: its shape and the order in which it teaches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/ConfigValue.h"
#include "level/BuilderMap.h"
#include "level/LevelConfig.h"
#include "level/ReachableValues.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::IsEmpty;

DicData Shipped() {
  std::ifstream in(TOBBEL_RESOURCES_DIR "/Data/Config.json");
  std::stringstream text;
  text << in.rdbuf();
  auto data = DataManager::Parse(text.str());
  EXPECT_TRUE(data.has_value());
  return data.value_or(DicData{});
}

// Level keys in play order, following NEXT_LEVEL from the first level.
std::vector<std::string> Chain(const DicData& config) {
  std::vector<std::string> chain;
  const DicForm& levels = config.at("LEVEL");
  for (std::string key = "000001";
       key != "0" && levels.contains(key) && chain.size() <= levels.size();
       key = levels.at(key).at("NEXT_LEVEL"))
    chain.push_back(key);
  return chain;
}

std::vector<std::string> Keys(const DicRow& row, const char* column) {
  return ConfigValue::ReadKeyList(row.at(column)).value_or(std::vector<std::string>{});
}

TEST(ShippedLevelsTest, FifteenLevelsOrMoreOverThreeThemesOrMore) {
  const DicData config = Shipped();
  EXPECT_GE(Chain(config).size(), 15U);
  std::set<std::string> used;
  for (const auto& [key, row] : config.at("LEVEL"))
    used.insert(row.at("THEME"));
  EXPECT_GE(used.size(), 3U);
  for (const auto& [name, theme] : config.at("THEME")) {
    EXPECT_GE(
        ConfigValue::ReadNameList(theme.at("MONSTER")).value_or(std::vector<std::string>{}).size(),
        3U)
        << name;
  }
}

// Every type the generator knows is introduced by exactly one level and drawn again by a later
// one; addition comes first, then subtraction, then the pairs, then multiplication and division.
TEST(ShippedLevelsTest, EveryTypeIsIntroducedOnceInTeachingOrderAndUsedLater) {
  const DicData config = Shipped();
  const std::vector<std::string> chain = Chain(config);
  std::map<std::string, size_t> introducedAt;
  std::map<std::string, size_t> lastDrawnAt;
  for (size_t at = 0; at < chain.size(); ++at) {
    const DicRow& row = config.at("LEVEL").at(chain[at]);
    for (const std::string& type : Keys(row, "OPERATION_TYPE_N")) {
      EXPECT_FALSE(introducedAt.contains(type)) << "type " << type << " introduced twice";
      introducedAt[type] = at;
    }
    for (const std::string& type : Keys(row, "OPERATION_TYPE"))
      lastDrawnAt[type] = at;
  }
  const std::vector<std::vector<std::string>> stretches = {
      {"1"}, {"6", "15", "2"}, {"3", "9", "12", "16"}, {"10", "11", "14"}};
  size_t previousEnd = 0;
  for (const auto& stretch : stretches) {
    size_t first = chain.size();
    size_t last = 0;
    for (const std::string& type : stretch) {
      ASSERT_TRUE(introducedAt.contains(type)) << "type " << type << " never introduced";
      first = std::min(first, introducedAt[type]);
      last = std::max(last, introducedAt[type]);
      ASSERT_TRUE(lastDrawnAt.contains(type)) << "type " << type << " never drawn again";
      EXPECT_GT(lastDrawnAt[type], introducedAt[type]) << "type " << type << " not used later";
    }
    EXPECT_GE(first, previousEnd) << "stretch of " << stretch.front() << " starts too early";
    previousEnd = last;
  }
  EXPECT_EQ(introducedAt.size(), 11U);
}

// Builds every level a few times: no error from the builder, and every hero value on any path
// within 0..999 (the level tool sweeps a thousand builds; this is the quick guard).
TEST(ShippedLevelsTest, EveryLevelBuildsWithSensibleValues) {
  const DataManager config(Shipped());
  const BuilderMap builder(config);
  test::LogCapture log;
  test::Seed(77);
  for (const auto& [key, row] : config.Data().at("LEVEL")) {
    for (int build = 0; build < 50; ++build) {
      std::shared_ptr<DataStage> stage;
      builder.Build(key, stage);
      ASSERT_EQ(stage->ID, key);
      const ReachableValues reach(*stage);
      EXPECT_GE(reach.Lowest(), 0) << key;
      EXPECT_LE(reach.Highest(), 999) << key;
    }
  }
  EXPECT_THAT(log.errors, IsEmpty());
  EXPECT_THAT(log.debug, IsEmpty());
}

}  // namespace
}  // namespace tobbel
