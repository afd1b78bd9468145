#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Record.h"

namespace tobbel::server {

// What a device's records say about each day of play, worked out from the game's usage events:
// a level starts with "LOGE_GAME_START_ROUND", is won with "LOGE_GAME_OVER_WIN" (module: the
// level's id, info: hearts_stars_seconds), and each move the child makes is a "LOGE_ACTION"
// whose module is the level's id and whose info is the movement's name. A level is lost with
// "LOGE_GAME_OVER_FAIL" and left for another with "LOGE_GAME_LEAVE". Beside a win the game
// says what it did to the level map ("LOGE_MAP_STARS", info: added_lit_asked): a win's own
// stars are not what the map lights, which keeps a level's stars up to what the level asks.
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
    // A level the game says was lost (its last heart gone); an older game, which does not say,
    // retries a lost level: a level started again without a win in between. A level left for
    // another one (the game says so) or the run ended in (the game was closed) is neither.
    int levelsFailed = 0;
    // The stars the day's wins lit on the level map; none when a win of the day came from an
    // older game, which does not say.
    std::optional<int> mapStars = 0;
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
    // A game that says how its levels end (LOGE_GAME_OVER_FAIL, LOGE_GAME_LEAVE, and
    // LOGE_MAP_STARS beside a win) is believed alone; for an older one, a level started again
    // counts as lost, by the day it was started.
    bool saysEnds = false;
    std::map<std::string, int> startedAgain;
    // A game that says what its wins lit on the map; the days an older one won on are unknown.
    bool saysMapStars = false;
    std::set<std::string> wonOn;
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
