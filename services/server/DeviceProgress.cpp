/*
 * Turns a device's stored events into totals per day and average times per level. Add takes one
 * record at a time, oldest first, as a win is timed from its run's latest start. What can be
 * judged only once a run is whole waits in runs_ and spans_ until Finish, which settles it,
 * empties both and fills days_ and levels_; Days and TimePerLevel give nothing before that.
 */
#include "DeviceProgress.h"

#include <algorithm>
#include <cstdio>

namespace tobbel::server {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day at its end: January and February
  // belong to the year before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March. For 1 January m + 9 is 10, and (1530 + 2) / 5 = 306. For later months the
  // -3 wraps round in unsigned arithmetic and still gives m - 3.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 moves day 0 to 1970-01-01: there y is 1969, era 4 and doe 135080, and 4 * 146097 +
  // 135080 = 719468.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Whether every character is an ASCII digit; the records' text is UTF-8, so no locale test.
bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsLevelMove(const StoredRecord& r) {
  return r.eventId == "LOGE_ACTION" && r.info.rfind("ACTION_", 0) == 0;
}

// Level ids are numbers written with leading zeros ("000001"); compared as numbers where they
// are, as text otherwise.
bool LevelBefore(const std::string& a, const std::string& b) {
  if (AllDigits(a) && AllDigits(b)) {
    const auto strip = [](const std::string& s) {
      const std::size_t first = s.find_first_not_of('0');
      return first == std::string::npos ? std::string("0") : s.substr(first);
    };
    const std::string x = strip(a), y = strip(b);
    // Without leading zeros the longer number is the larger: "000010" gives "10", which comes
    // after "9". Nothing is converted, so an id of any length cannot overflow.
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  }
  return a < b;
}

// The stars a win lit on the map, the first number of "added_lit_asked"; 0 when it is none.
int MapStarsOf(const std::string& info) {
  const std::string added = info.substr(0, info.find('_'));
  // Three digits at most keep std::stoi in range: "2_3_3" gives 2, "1234_3_3" gives 0.
  if (added.size() > 3 || !AllDigits(added)) return 0;
  return std::stoi(added);
}

}  // namespace

std::optional<long long> DeviceProgress::SecondsOf(const std::string& time) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  // The %c catches text after the seconds: a seventh value read makes the count differ from 6.
  if (time.size() != 19 ||
      std::sscanf(time.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 ||
      s < 0)
    return std::nullopt;
  return DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 +
         mi * 60 + s;
}

std::string DeviceProgress::DateOf(long long days) {
  // The inverse of DaysFromCivil.
  days += 719468;
  // Division rounds toward zero, so days before the first era are shifted to round down: for -1,
  // (-1 - 146096) / 146097 is -1.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u", y, m, d);
  return text;
}

DeviceProgress::Day& DeviceProgress::DayOf(const std::string& date) {
  Day& day = byDate_[date];
  day.date = date;
  return day;
}

DeviceProgress::DeviceProgress(const std::vector<StoredRecord>& records) {
  for (const StoredRecord& r : records)
    Add(r);
  Finish();
}

void DeviceProgress::Add(const StoredRecord& r) {
  const auto at = SecondsOf(r.time);
  if (!at) return;
  const std::string date = r.time.substr(0, 10);
  // Whatever a device sent, the reading's memory stays bounded: past these many days, runs or
  // levels, records of new ones are left out (a real device comes nowhere near).
  if ((byDate_.size() >= kMostDays && !byDate_.count(date)) ||
      (runs_.size() >= kMostRuns && !runs_.count(r.runStamp)) ||
      (spans_.size() >= kMostDays + kMostRuns && !spans_.count({r.runStamp, date})) ||
      (levelTimes_.size() >= kMostLevels && r.eventId == "LOGE_GAME_OVER_WIN" &&
       !levelTimes_.count(r.module)))
    return;
  // The first record of a run on a date is both ends of its span, so a lone record adds no play
  // time.
  auto [span, fresh] = spans_.try_emplace({r.runStamp, date}, *at, *at);
  if (!fresh) {
    span->second.first = std::min(span->second.first, *at);
    span->second.second = std::max(span->second.second, *at);
  }
  Run& run = runs_[r.runStamp];
  Day& day = DayOf(date);
  if (r.eventId == "LOGE_GAME_START_ROUND") {
    // A start while a level is still open is only noted here, on the day that level was started;
    // Finish decides whether it was a loss.
    if (run.open) ++run.startedAgain[run.openDate];
    ++day.levelsStarted;
    run.open = true;
    run.openDate = date;
    run.startedAt = *at;
  } else if (r.eventId == "LOGE_GAME_OVER_FAIL" || r.eventId == "LOGE_GAME_LEAVE") {
    if (r.eventId == "LOGE_GAME_OVER_FAIL") ++day.levelsFailed;
    run.saysEnds = true;
    run.open = false;
    run.startedAt.reset();
  } else if (r.eventId == "LOGE_MAP_STARS") {
    if (day.mapStars) *day.mapStars += MapStarsOf(r.info);
    run.saysMapStars = true;
    run.saysEnds = true;
  } else if (r.eventId == "LOGE_GAME_OVER_WIN") {
    ++day.levelsWon;
    run.wonOn.insert(date);
    if (!r.module.empty() && (day.highestLevel.empty() || LevelBefore(day.highestLevel, r.module)))
      day.highestLevel = r.module;
    if (run.startedAt && !r.module.empty()) {
      auto& [total, wins] = levelTimes_[r.module];
      total += static_cast<double>(*at - *run.startedAt);
      ++wins;
    }
    run.open = false;
    run.startedAt.reset();
  } else if (IsLevelMove(r)) {
    ++day.moves;
    if (!r.module.empty() && (day.highestLevel.empty() || LevelBefore(day.highestLevel, r.module)))
      day.highestLevel = r.module;
  }
}

void DeviceProgress::Finish() {
  for (const auto& [stamp, run] : runs_) {
    if (!run.saysMapStars) {
      // One such run clears the whole day's stars, even when another run told what its wins lit.
      // It has to wait until here, because LOGE_MAP_STARS may come after the win.
      for (const std::string& date : run.wonOn)
        DayOf(date).mapStars.reset();
    }
    if (run.saysEnds) continue;
    for (const auto& [date, count] : run.startedAgain)
      DayOf(date).levelsFailed += count;
  }
  // Added up per run, so the time between two runs is not play. A run with records at 23:50,
  // 23:58, 00:05 and 00:20 gives 8 minutes to the first day and 15 to the next.
  for (const auto& [key, span] : spans_)
    DayOf(key.second).playSeconds += span.second - span.first;
  spans_.clear();
  runs_.clear();
  days_.clear();
  for (const auto& [date, day] : byDate_)
    days_.push_back(day);
  // A level is in levelTimes_ only with a win, so the division never meets zero.
  levels_.clear();
  for (const auto& [level, sum] : levelTimes_)
    levels_.push_back({level, sum.first / sum.second, sum.second});
  std::sort(levels_.begin(), levels_.end(),
            [](const LevelTime& a, const LevelTime& b) { return LevelBefore(a.level, b.level); });
}

std::vector<std::pair<std::string, int>> DeviceProgress::WonLast30Days(
    const std::string& today) const {
  std::vector<std::pair<std::string, int>> won;
  const auto end = SecondsOf(today + " 00:00:00");
  if (!end) return won;
  const long long last = *end / 86400;
  // From last - 29 to last is 30 days; one without records is listed with 0.
  for (long long d = last - 29; d <= last; ++d) {
    const std::string date = DateOf(d);
    const auto it = byDate_.find(date);
    won.emplace_back(date, it == byDate_.end() ? 0 : it->second.levelsWon);
  }
  return won;
}

}  // namespace tobbel::server
