// A device's days worked out from a run of the game's usage events.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "DeviceProgress.h"
#include "ProgressPage.h"

namespace tobbel::server {
namespace {

// Takes the time first, though the record holds it fifth, after id, module and info. A test that
// names no run puts its records into the single run "run1".
StoredRecord Event(const std::string& time, const std::string& id, const std::string& module = "",
                   const std::string& info = "", const std::string& run = "run1") {
  return {0, id, module, info, time, run, "{}"};
}

TEST(DeviceProgress, CountsADayOfPlay) {
  const std::vector<StoredRecord> records{
      Event("2026-12-24 17:00:00", ""),  // the visit
      Event("2026-12-24 17:00:01", "LOGE_START"),
      Event("2026-12-24 17:01:00", "LOGE_GAME_START_ROUND"),
      Event("2026-12-24 17:01:05", "LOGE_ACTION", "000001", "ACTION_UP"),
      Event("2026-12-24 17:01:06", "LOGE_ACTION", "20003"),  // the service's code: no move
      Event("2026-12-24 17:01:09", "LOGE_ACTION", "000001", "ACTION_LEFT"),
      // Four stars won, three lit: the level asks three.
      Event("2026-12-24 17:01:30", "LOGE_MAP_STARS", "000001", "3_3_3"),
      Event("2026-12-24 17:01:30", "LOGE_GAME_OVER_WIN", "000001", "3_4_30"),
      Event("2026-12-24 17:01:40", "LOGE_GAME_START_ROUND"),
      Event("2026-12-24 17:01:45", "LOGE_ACTION", "000002", "ACTION_UP"),
      // Lost, and started again.
      Event("2026-12-24 17:02:20", "LOGE_GAME_OVER_FAIL", "000002", "35"),
      Event("2026-12-24 17:02:30", "LOGE_GAME_START_ROUND"),
      Event("2026-12-24 17:02:35", "LOGE_ACTION", "000002", "ACTION_DOWN"),
      Event("2026-12-24 17:03:40", "LOGE_MAP_STARS", "000002", "2_2_3"),
      Event("2026-12-24 17:03:40", "LOGE_GAME_OVER_WIN", "000002", "1_2_0"),
      // The run ends inside a level: neither won nor failed.
      Event("2026-12-24 17:04:00", "LOGE_GAME_START_ROUND"),
  };
  const DeviceProgress progress(records);
  ASSERT_EQ(progress.Days().size(), 1U);
  const auto& day = progress.Days()[0];
  EXPECT_EQ(day.date, "2026-12-24");
  EXPECT_EQ(day.playSeconds, 4 * 60);
  EXPECT_EQ(day.levelsStarted, 4);
  EXPECT_EQ(day.levelsWon, 2);
  EXPECT_EQ(day.levelsFailed, 1);
  EXPECT_EQ(day.mapStars, 5) << "what the map lit, not the six the wins earned";
  EXPECT_EQ(day.highestLevel, "000002");
  EXPECT_EQ(day.moves, 4);
  ASSERT_EQ(progress.TimePerLevel().size(), 2U);
  EXPECT_EQ(progress.TimePerLevel()[0].level, "000001");
  EXPECT_DOUBLE_EQ(progress.TimePerLevel()[0].averageSeconds, 30);
  EXPECT_DOUBLE_EQ(progress.TimePerLevel()[1].averageSeconds, 70) << "from the retry's start";
}

// A game that logs how its levels end is believed alone: leaving a level (the chooser, starting
// over) is not losing it. An older game's records still count a level started again as lost.
TEST(DeviceProgress, ALostLevelIsOneTheGameSaidWasLostWhereItSaysSo) {
  const std::vector<StoredRecord> records{
      Event("2026-12-24 10:00:00", "LOGE_GAME_START_ROUND", "", "", "new"),
      Event("2026-12-24 10:01:00", "LOGE_GAME_START_ROUND", "", "", "new"),  // left by the chooser
      Event("2026-12-24 10:02:00", "LOGE_GAME_OVER_FAIL", "000001", "55", "new"),
      Event("2026-12-24 10:02:10", "LOGE_GAME_START_ROUND", "", "", "new"),
      Event("2026-12-24 10:03:00", "LOGE_GAME_OVER_WIN", "000001", "3_4_30", "new"),
      Event("2026-12-24 11:00:00", "LOGE_GAME_START_ROUND", "", "", "old"),
      Event("2026-12-24 11:01:00", "LOGE_GAME_START_ROUND", "", "", "old"),
      Event("2026-12-24 11:02:00", "LOGE_GAME_OVER_WIN", "000001", "3_4_30", "old"),
  };
  const DeviceProgress progress(records);
  ASSERT_EQ(progress.Days().size(), 1U);
  EXPECT_EQ(progress.Days()[0].levelsStarted, 5);
  EXPECT_EQ(progress.Days()[0].levelsFailed, 2) << "the new game's one loss, the old one's restart";

  // Runs of the new game that lose nothing: left by the chooser and then won, or only left.
  const DeviceProgress left({
      Event("2026-12-24 10:00:00", "LOGE_GAME_START_ROUND", "", "", "won"),
      Event("2026-12-24 10:01:00", "LOGE_GAME_LEAVE", "000002", "60", "won"),
      Event("2026-12-24 10:01:10", "LOGE_GAME_START_ROUND", "", "", "won"),
      Event("2026-12-24 10:02:00", "LOGE_MAP_STARS", "000001", "3_3_3", "won"),
      Event("2026-12-24 10:02:00", "LOGE_GAME_OVER_WIN", "000001", "3_4_30", "won"),
      Event("2026-12-24 11:00:00", "LOGE_GAME_START_ROUND", "", "", "left"),
      Event("2026-12-24 11:01:00", "LOGE_GAME_LEAVE", "000002", "60", "left"),
      Event("2026-12-24 11:01:10", "LOGE_GAME_START_ROUND", "", "", "left"),
  });
  ASSERT_EQ(left.Days().size(), 1U);
  EXPECT_EQ(left.Days()[0].levelsStarted, 4);
  EXPECT_EQ(left.Days()[0].levelsWon, 1);
  EXPECT_EQ(left.Days()[0].levelsFailed, 0) << "a level left is not lost";
  ASSERT_EQ(left.TimePerLevel().size(), 1U);
  EXPECT_DOUBLE_EQ(left.TimePerLevel()[0].averageSeconds, 50) << "from the start after the leave";
}

// The map keeps a level's stars from win to win up to what the level asks; the game says what
// each win lit. An older game does not say: the days it won on have no figure, rather than the
// wins' own stars, which the map may never have shown.
TEST(DeviceProgress, StarsAreThoseTheMapLitWhereTheGameSaysSo) {
  struct Case {
    const char* name;
    std::vector<StoredRecord> records;
    std::vector<std::optional<int>> mapStars;  // per day, oldest first
  };
  const Case cases[] = {
      {"two wins of a level of three stars, one star and then four",
       {Event("2026-12-24 10:00:00", "LOGE_MAP_STARS", "000001", "1_1_3", "new"),
        Event("2026-12-24 10:00:00", "LOGE_GAME_OVER_WIN", "000001", "1_1_40", "new"),
        Event("2026-12-24 10:05:00", "LOGE_MAP_STARS", "000001", "2_3_3", "new"),
        Event("2026-12-24 10:05:00", "LOGE_GAME_OVER_WIN", "000001", "3_4_20", "new")},
       {3}},
      {"a day of an older game's wins, then a day of the new one's",
       {Event("2026-12-23 10:00:00", "LOGE_GAME_OVER_WIN", "000001", "3_4_20", "old"),
        Event("2026-12-24 10:00:00", "LOGE_MAP_STARS", "000001", "3_3_3", "new"),
        Event("2026-12-24 10:00:00", "LOGE_GAME_OVER_WIN", "000001", "3_5_2", "new")},
       {std::nullopt, 3}},
      {"an older game that only started levels says nothing wrong",
       {Event("2026-12-24 09:00:00", "LOGE_GAME_START_ROUND", "", "", "old"),
        Event("2026-12-24 10:00:00", "LOGE_MAP_STARS", "000002", "2_2_4", "new"),
        Event("2026-12-24 10:00:00", "LOGE_GAME_OVER_WIN", "000002", "2_2_50", "new")},
       {2}},
      {"a map record that is no number counts none",
       {Event("2026-12-24 10:00:00", "LOGE_MAP_STARS", "000001", "三_3_3", "new"),
        Event("2026-12-24 10:00:00", "LOGE_MAP_STARS", "000001", "99999_3_3", "new"),
        Event("2026-12-24 10:00:00", "LOGE_GAME_OVER_WIN", "000001", "3_4_1", "new")},
       {0}},
  };
  for (const Case& c : cases) {
    const DeviceProgress progress(c.records);
    ASSERT_EQ(progress.Days().size(), c.mapStars.size()) << c.name;
    for (std::size_t i = 0; i < c.mapStars.size(); ++i)
      EXPECT_EQ(progress.Days()[i].mapStars, c.mapStars[i]) << c.name << ", day " << i;
  }
}

TEST(DeviceProgress, CountsPlayTimePerRunAndDay) {
  // Two runs on one day, and a run that goes past midnight.
  const std::vector<StoredRecord> records{
      Event("2026-12-24 09:00:00", "LOGE_START", "", "", "a"),
      Event("2026-12-24 09:10:00", "LOGE_ACTION", "000001", "ACTION_UP", "a"),
      Event("2026-12-24 20:00:00", "LOGE_START", "", "", "b"),
      Event("2026-12-24 20:05:00", "LOGE_ACTION", "000001", "ACTION_UP", "b"),
      Event("2026-12-24 23:59:00", "LOGE_START", "", "", "c"),
      Event("2026-12-25 00:02:00", "LOGE_ACTION", "000003", "ACTION_UP", "c"),
      Event("2026-12-25 00:04:00", "LOGE_ACTION", "000010", "ACTION_UP", "c"),
      Event("not a time", "LOGE_GAME_START_ROUND", "", "", "c"),
  };
  const DeviceProgress progress(records);
  ASSERT_EQ(progress.Days().size(), 2U);
  // Run a gives 10 minutes and run b 5, while the hours between them count for nothing. Run c has
  // a single record on this day, which adds 0.
  EXPECT_EQ(progress.Days()[0].playSeconds, 15 * 60);
  // From 00:02 to 00:04. The gap from 23:59 to 00:02 crosses midnight and is added to neither day.
  EXPECT_EQ(progress.Days()[1].playSeconds, 2 * 60) << "each day counts its own part";
  EXPECT_EQ(progress.Days()[1].highestLevel, "000010") << "levels compare as numbers";
  EXPECT_EQ(progress.Days()[1].levelsStarted, 0) << "a record without a time is left out";
}

TEST(DeviceProgress, TakesLevelsAndStarsThatAreNoNumbersAsText) {
  const DeviceProgress progress(
      {Event("2026-12-24 10:00:00", "LOGE_GAME_START_ROUND"),
       Event("2026-12-24 10:00:10", "LOGE_MAP_STARS", "关卡二", "星_3_3"),
       Event("2026-12-24 10:00:10", "LOGE_GAME_OVER_WIN", "关卡二", "3_星_1"),
       Event("2026-12-24 10:00:20", "LOGE_ACTION", "000001", "ACTION_UP")});
  ASSERT_EQ(progress.Days().size(), 1U);
  EXPECT_EQ(progress.Days()[0].mapStars, 0);
  EXPECT_EQ(progress.Days()[0].levelsWon, 1);
  EXPECT_EQ(progress.Days()[0].highestLevel, "关卡二") << "text after numbers";
}

TEST(DeviceProgress, ChartsTheLast30DaysEndingToday) {
  const DeviceProgress progress({Event("2026-12-01 10:00:00", "LOGE_GAME_OVER_WIN", "1", "3_5_1"),
                                 Event("2026-11-25 10:00:00", "LOGE_GAME_OVER_WIN", "1", "3_5_1"),
                                 Event("2026-11-26 10:00:00", "LOGE_GAME_OVER_WIN", "1", "3_5_1")});
  // Today is part of the window: 5 days from 26 to 30 November and 25 in December make 30. The win
  // on 25 November falls just outside. Days without a win keep their entry, otherwise index 5
  // would not be 1 December.
  const auto won = progress.WonLast30Days("2026-12-25");
  ASSERT_EQ(won.size(), 30U);
  EXPECT_EQ(won.front().first, "2026-11-26");
  EXPECT_EQ(won.front().second, 1);
  EXPECT_EQ(won.back().first, "2026-12-25");
  EXPECT_EQ(won[5].first, "2026-12-01");
  EXPECT_EQ(won[5].second, 1);
}

TEST(DeviceProgress, ReadsDatesAcrossMonthsAndLeapYears) {
  // DateOf takes a count of days since 1970-01-01, hence the division by 86400. Noon on 29
  // February comes down to that day's number, and one more is 1 March.
  EXPECT_EQ(DeviceProgress::DateOf(*DeviceProgress::SecondsOf("2028-02-29 12:00:00") / 86400 + 1),
            "2028-03-01");
  EXPECT_EQ(DeviceProgress::DateOf(0), "1970-01-01");
  // Text that is not a full, valid date and time gives no value, so a result has to be checked
  // before it is dereferenced.
  EXPECT_FALSE(DeviceProgress::SecondsOf("2026-13-01 00:00:00"));
  EXPECT_FALSE(DeviceProgress::SecondsOf("2026-12-24"));
}

TEST(ProgressPageText, SaysDurationsAndLevelsInChinese) {
  EXPECT_EQ(ProgressPage::Duration(42), "42 秒");
  EXPECT_EQ(ProgressPage::Duration(125), "2 分 5 秒");
  // 3720 is 3600 + 2 * 60.
  EXPECT_EQ(ProgressPage::Duration(3720), "1 小时 2 分");
  EXPECT_EQ(ProgressPage::LevelName("000003"), "第 3 关");
  EXPECT_EQ(ProgressPage::LevelName(""), "—");
  EXPECT_EQ(ProgressPage::LevelName("第二关"), "第二关") << "a name that is no number stays";
}

}  // namespace
}  // namespace tobbel::server
