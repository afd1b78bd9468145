#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Record.h"

namespace tobbel::server {

// What a device's records say about each day of play, worked out from the game's usage events:
// a level starts with "LOGE_GAME_START_ROUND", is won with "LOGE_GAME_OVER_WIN" (module: the
// level's id, info: hearts_stars_seconds), and each move the child makes is a "LOGE_ACTION"
// whose module is the level's id and whose info is the movement's name.
class DeviceProgress {
 public:
  static constexpr std::size_t kMostDays = 3700;
  static constexpr std::size_t kMostRuns = 20000;
  static constexpr std::size_t kMostLevels = 200;

  struct Day {
    std::string date;  // yyyy-MM-dd, the game's local date
    long long playSeconds = 0;
    int levelsStarted = 0;
    int levelsWon = 0;
    // A level started again without a win in between: the game retries a lost level. A start
    // the run ended in (the game was closed) counts as neither won nor failed.
    int levelsFailed = 0;
    int stars = 0;
    std::string highestLevel;  // the highest level id played that day, "" when none
    int moves = 0;
  };
  struct LevelTime {
    std::string level;
    double averageSeconds = 0;
    int wins = 0;
  };

  explicit DeviceProgress(const std::vector<StoredRecord>& records);
  // Read one record at a time (oldest first), then Finish: the memory is that of the days,
  // runs and levels, not of the records.
  DeviceProgress() = default;
  void Add(const StoredRecord& r);
  void Finish();

  // Oldest first.
  [[nodiscard]] const std::vector<Day>& Days() const { return days_; }
  // Levels won on each of the 30 days that end with today (yyyy-MM-dd), oldest first.
  [[nodiscard]] std::vector<std::pair<std::string, int>> WonLast30Days(
      const std::string& today) const;
  // Time from a level's start to its win, averaged per level, in level order.
  [[nodiscard]] const std::vector<LevelTime>& TimePerLevel() const { return levels_; }

  // Seconds since 1970-01-01 of a "yyyy-MM-dd HH:mm:ss" text, none when it is not one.
  [[nodiscard]] static std::optional<long long> SecondsOf(const std::string& time);
  // The yyyy-MM-dd text of days since 1970-01-01.
  [[nodiscard]] static std::string DateOf(long long days);

 private:
  struct Run {
    bool open = false;  // a level started and neither won nor started again
    std::string openDate;
    std::optional<long long> startedAt;
    // A game that says when a level is lost (LOGE_GAME_OVER_FAIL) is believed alone; for an
    // older one, a level started again counts as lost, by the day it was started.
    bool saysFails = false;
    std::map<std::string, int> startedAgain;
  };
  Day& DayOf(const std::string& date);

  // Runs of the game are told apart by the visit's "timestamp" every record of a run carries;
  // play time is counted per run and day, from its first record to its last.
  std::map<std::pair<std::string, std::string>, std::pair<long long, long long>> spans_;
  std::map<std::string, Run> runs_;
  std::map<std::string, std::pair<double, int>> levelTimes_;
  std::map<std::string, Day> byDate_;
  std::vector<Day> days_;
  std::vector<LevelTime> levels_;
};

}  // namespace tobbel::server
