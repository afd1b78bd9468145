// Whole levels of the shipped set played from the start to the end by posting movement events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "stage/StageManager.h"
#include "support/LevelBot.h"
#include "support/ProgramServices.h"
#include "support/StageScene.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr double kLevelTimeLimit = 600.0;  // game seconds; a level takes well under a minute

// ---- the shipped level set ----

nlohmann::json ShippedConfig() {
  std::ifstream in(std::string(TOBBEL_RESOURCES_DIR) + "/Data/Config.json");
  return nlohmann::json::parse(in, nullptr, false);
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  if (text == "0") return parts;  // the empty list
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, sep);)
    parts.push_back(part);
  return parts;
}

// The smallest and largest number a count or range may give.
std::pair<int, int> Bounds(const std::string& text) {
  const auto parts = Split(text, '-');
  if (parts.empty()) return {0, 0};
  return {std::stoi(parts.front()), std::stoi(parts.back())};
}

std::vector<std::string> LevelKeys() {
  const nlohmann::json config = ShippedConfig();
  std::vector<std::string> keys;
  for (const auto& [key, row] : config["LEVEL"].items())
    keys.push_back(key);
  return keys;
}

// Levels whose every operation type adds only: every path keeps the hero above zero.
bool AddsOnly(const nlohmann::json& config, const nlohmann::json& level) {
  std::vector<std::string> types = Split(level["OPERATION_TYPE"], '-');
  for (const auto& t : Split(level["OPERATION_TYPE_N"], '-'))
    types.push_back(t);
  for (const std::string& t : types) {
    const auto& op = config["OPERATION"][t];
    if (op["IS_COMBINE"] != "0") return false;
    for (const char* list : {"OPERATION", "OPERATION_N"}) {
      for (const auto& o : Split(op[list], ',')) {
        if (o != "+") return false;
      }
    }
  }
  return Bounds(level["PLAYER_DEFAULT"]).first >= 1;
}

std::vector<std::string> AdditionLevels() {
  const nlohmann::json config = ShippedConfig();
  std::vector<std::string> keys;
  for (const auto& [key, level] : config["LEVEL"].items()) {
    if (AddsOnly(config, level)) keys.push_back(key);
  }
  return keys;
}

// An addition level where the worst path can lose every heart: at least as many questions as
// hearts, and at least two options of at least two different operands in every first row, so
// that every question brings more than one value to its monster.
std::string LosableLevel() {
  const nlohmann::json config = ShippedConfig();
  for (const auto& [key, level] : config["LEVEL"].items()) {
    const auto range = Bounds(level["RANGE"]);
    if (AddsOnly(config, level) && Bounds(level["OPTIONS_COUNT"]).first >= 2 &&
        range.second > range.first &&
        Bounds(level["QUES_COUNT"]).first >= Bounds(level["HEART_COUNT"]).second)
      return key;
  }
  return "";
}

// The stars of a won level as the game promises them.
int ExpectedStars(int heartsLost, int seconds, int questions) {
  const float d = static_cast<float>(seconds) / static_cast<float>(questions);
  const int column = d < 3.0F ? 0 : d < 4.0F ? 1 : d < 5.0F ? 2 : 3;
  static constexpr int kTable[3][4] = {{5, 4, 4, 4}, {4, 3, 2, 1}, {3, 2, 1, 1}};
  return kTable[std::min(heartsLost, 2)][column];
}

// One fight as the hero entered it.
struct Fight {
  std::int32_t row = 0;
  std::int32_t hero = 0;     // the hero's value
  std::int32_t planned = 0;  // the value the bot's plan promised
  std::int32_t monster = 0;  // the monster's strength
  [[nodiscard]] bool Won() const { return hero > monster; }
};

class LevelPlayTest : public ::testing::Test, public test::StageScene {
 protected:
  LevelPlayTest()
      : events({ENUM_EVENT::GAME_START_GO, ENUM_EVENT::GAME_OVER_WIN, ENUM_EVENT::GAME_OVER_FAIL,
                ENUM_EVENT::DOEFFECT_OVER, ENUM_EVENT::HEART_CHANGE}) {}

  // Plays until the level ends and then two more seconds. Notes every move posted and every
  // fight entered.
  void Play(test::LevelBot::Choice choice) {
    test::LevelBot bot(Stage(), choice);
    const int frames = static_cast<int>(kLevelTimeLimit * 60.0);
    int after = -1;
    for (int i = 0; i < frames && after != 0; ++i) {
      const std::int32_t row = Stage().Row();
      const auto move = bot.Act();
      if (!move.empty()) moves.emplace_back(move);
      Frames(1);  // the stage reads the move late in the frame
      if (!move.empty() && Stage().Row() != row && Stage().IsBossRow(Stage().Row())) {
        const DataStage& level = *Stage().Level();
        const auto& monster = level.GridMap[static_cast<std::size_t>(3 * Stage().Row() + 1)];
        fights.push_back({Stage().Row(), level.CurHp, bot.PlannedValue().value_or(0),
                          monster ? monster->Value : 0});
      }
      if (after > 0) --after;
      if (after < 0 && Stage().GameOver()) after = 120;
    }
  }

  [[nodiscard]] int Lost() const {
    return static_cast<int>(
        std::count_if(fights.begin(), fights.end(), [](const Fight& f) { return !f.Won(); }));
  }

  // Checks the end of a level the hero won with `lost` hearts gone.
  void ExpectWin(const DataStage& level, const std::string& key, int lost) {
    const auto wins = events.Named(ENUM_EVENT::GAME_OVER_WIN);
    ASSERT_EQ(wins.size(), 1U);
    EXPECT_TRUE(events.Named(ENUM_EVENT::GAME_OVER_FAIL).empty());
    const auto go = events.Named(ENUM_EVENT::GAME_START_GO);
    ASSERT_EQ(go.size(), 1U);
    // GAME_OVER_WIN, then DOEFFECT_OVER, then nothing more.
    const auto names = events.Names();
    ASSERT_GE(names.size(), 2U);
    EXPECT_THAT(std::vector<std::string>(names.end() - 2, names.end()),
                ElementsAre(std::string(ENUM_EVENT::GAME_OVER_WIN),
                            std::string(ENUM_EVENT::DOEFFECT_OVER)));

    // The seconds part of the time from the opening's end (GAME_START_GO) to the win.
    const int seconds = static_cast<int>(Between(go[0].local, wins[0].local) / 1000 % 60);
    const int stars = ExpectedStars(lost, seconds, level.QuesCount);
    EXPECT_EQ(wins[0].data, stars);

    const auto won = LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_WIN);
    ASSERT_EQ(won.size(), 1U);
    EXPECT_THAT(won[0], ElementsAre(std::string(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_WIN), key,
                                    std::to_string(level.InitHeart - lost) + "_" +
                                        std::to_string(stars) + "_" + std::to_string(seconds)));
    // The level's end handed the camera back and the music went back to the menu's.
    EXPECT_FALSE(Stage().VCam()->ActiveSelf());
    EXPECT_EQ(Sounds().back(), "yx_bg");
  }

  // One LOGE_ACTION per move posted, with the level's key and the event's name.
  void ExpectActionsLogged(const std::string& key) {
    const auto actions = LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION);
    ASSERT_EQ(actions.size(), moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
      EXPECT_THAT(actions[i],
                  ElementsAre(std::string(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION), key, moves[i]))
          << "move " << i;
    }
  }

  // The milestones of the usage log in order: the round's start, a LOGE_GAME_LEVEL_2 per won
  // fight, and the win or the loss.
  static void ExpectMilestones(const std::vector<Fight>& fights, bool win) {
    std::vector<std::string> seen;
    for (const auto& r : LogRecords()) {
      if (r[0] != LOG_EVENT_ID_FOR_CORE::LOGE_ACTION && r[0] != LOG_EVENT_ID_FOR_CORE::LOGE_START)
        seen.push_back(r[0]);
    }
    std::vector<std::string> expected{std::string(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_START_ROUND)};
    for (const Fight& f : fights) {
      if (f.Won()) expected.emplace_back(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_LEVEL_2);
    }
    expected.emplace_back(win ? LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_WIN
                              : LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_FAIL);
    EXPECT_THAT(seen, ElementsAreArray(expected));
  }

  [[nodiscard]] std::vector<std::int32_t> HeartChanges() const {
    std::vector<std::int32_t> changes;
    for (const auto& h : events.Named(ENUM_EVENT::HEART_CHANGE))
      changes.push_back(h.data.value_or(0));
    return changes;
  }

  test::EventLog events;
  std::vector<std::string> moves;
  std::vector<Fight> fights;
};

// In a level of additions only every path keeps the hero's value above zero, so the best path
// beats every monster.
class AdditionBestPlayTest
    : public LevelPlayTest,
      public ::testing::WithParamInterface<std::tuple<std::string, std::uint32_t>> {};

TEST_P(AdditionBestPlayTest, TheBestColumnsWinEveryFightAndTheLevel) {
  const std::string key = std::get<0>(GetParam());
  const std::shared_ptr<DataStage> level = BuildLevel(key, std::get<1>(GetParam()));
  StartLevel(level);
  Play(test::LevelBot::Choice::Best);

  ASSERT_TRUE(Stage().GameOver()) << "the level did not end";
  EXPECT_FALSE(Stage().CanMove());
  ASSERT_EQ(fights.size(), static_cast<std::size_t>(level->QuesCount));
  for (const Fight& f : fights) {
    EXPECT_EQ(f.hero, f.planned) << "the moves took the planned path to row " << f.row;
    EXPECT_GT(f.hero, f.monster) << "fight on row " << f.row;
  }
  EXPECT_THAT(HeartChanges(), ElementsAre(level->InitHeart));
  EXPECT_EQ(level->CurHeart, level->InitHeart);
  ExpectWin(*level, key, 0);
  ExpectActionsLogged(key);
  ExpectMilestones(fights, true);
  EXPECT_EQ(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_START_ROUND).size(), 1U);
}

std::string LevelName(const auto& param) {
  return "level_" + std::get<0>(param.param) + "_seed_" + std::to_string(std::get<1>(param.param));
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, AdditionBestPlayTest,
                         ::testing::Combine(::testing::ValuesIn(AdditionLevels()),
                                            ::testing::Values(3U, 500U, 9000U)),
                         [](const auto& param) { return LevelName(param); });

// Every shipped level. The shipped levels keep every path at zero or above (the level tool checks
// it), and there the best path beats every monster, whose strength stays below the best value.
class BestPlayTest : public LevelPlayTest,
                     public ::testing::WithParamInterface<std::tuple<std::string, std::uint32_t>> {
};

TEST_P(BestPlayTest, TheBestColumnsWinEveryFightAndTheLevel) {
  const std::string key = std::get<0>(GetParam());
  const std::shared_ptr<DataStage> level = BuildLevel(key, std::get<1>(GetParam()));
  StartLevel(level);
  Play(test::LevelBot::Choice::Best);

  ASSERT_TRUE(Stage().GameOver()) << "level " << key << " did not end";
  ASSERT_FALSE(fights.empty());
  for (const Fight& f : fights) {
    EXPECT_EQ(f.hero, f.planned) << "the moves took the planned path to row " << f.row;
    EXPECT_GE(f.hero, 0) << "a shipped level left the sensible range on row " << f.row;
    EXPECT_GT(f.hero, f.monster) << "fight on row " << f.row;
  }
  EXPECT_EQ(Lost(), 0);
  EXPECT_THAT(HeartChanges(), ElementsAre(level->InitHeart));
  EXPECT_EQ(level->CurHeart, level->InitHeart);
  ExpectActionsLogged(key);
  ExpectMilestones(fights, true);
  EXPECT_EQ(fights.size(), static_cast<std::size_t>(level->QuesCount));
  ExpectWin(*level, key, 0);
  EXPECT_TRUE(events.Named(ENUM_EVENT::GAME_OVER_FAIL).empty());
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, BestPlayTest,
                         ::testing::Combine(::testing::ValuesIn(LevelKeys()),
                                            ::testing::Values(7U, 1000U)),
                         [](const auto& param) { return LevelName(param); });

TEST_F(LevelPlayTest, TheWorstColumnsLoseAHeartPerFightAndTheLevel) {
  // Every question brings at least two values to its monster, whose strength is then at least
  // the second best: the worst path never beats it.
  const std::string key = LosableLevel();
  ASSERT_FALSE(key.empty()) << "the shipped set has no level the worst path can lose";
  const std::shared_ptr<DataStage> level = BuildLevel(key, 11U);
  ASSERT_GE(level->QuesCount, level->InitHeart);
  StartLevel(level);
  Play(test::LevelBot::Choice::Worst);

  ASSERT_TRUE(Stage().GameOver());
  ASSERT_EQ(fights.size(), static_cast<std::size_t>(level->InitHeart));
  for (const Fight& f : fights) {
    EXPECT_EQ(f.hero, f.planned);
    EXPECT_LE(f.hero, f.monster) << "fight on row " << f.row;
  }
  std::vector<std::int32_t> expectedHearts{level->InitHeart};
  expectedHearts.insert(expectedHearts.end(), static_cast<std::size_t>(level->InitHeart), -1);
  EXPECT_THAT(HeartChanges(), ElementsAreArray(expectedHearts));
  EXPECT_EQ(level->CurHeart, 0);

  const auto fails = events.Named(ENUM_EVENT::GAME_OVER_FAIL);
  ASSERT_EQ(fails.size(), 1U);
  EXPECT_TRUE(events.Named(ENUM_EVENT::GAME_OVER_WIN).empty());
  // One second after the last fight's end (its lost heart), to the frame.
  const double lastHeart = events.Named(ENUM_EVENT::HEART_CHANGE).back().time;
  const double delay = fails[0].time - lastHeart;
  EXPECT_GE(delay, 1.0 - 1e-9);
  EXPECT_LT(delay, 1.0 + 1.0 / 60.0 + 1e-9);
  // Nothing re-opens the moves after the last fight.
  for (const auto& e : events.seen) {
    if (e.time >= lastHeart) {
      EXPECT_NE(e.name, ENUM_EVENT::DOEFFECT_OVER);
    }
  }
  EXPECT_FALSE(Stage().CanMove());
  ExpectActionsLogged(key);
  ExpectMilestones(fights, false);
  EXPECT_EQ(Sounds().back(), "yx_bg");
}

}  // namespace
}  // namespace tobbel
