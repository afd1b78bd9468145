#include "usagelog/LogTime.h"

#include <chrono>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/SystemClock.h"

namespace tobbel {

LocalDateTime LogTime::Now() {
  if (Engine* engine = Engine::CurrentOrNull()) return engine->Time().LocalNow();
  static const SystemClock system;
  return system.LocalNow();
}

std::string LogTime::Format(const LocalDateTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::int64_t LogTime::SecondsSinceYearOne(const LocalDateTime& t) {
  using namespace std::chrono;
  // std::chrono's civil calendar is the proleptic Gregorian one.
  const sys_days date = year{t.year} / month{static_cast<unsigned>(t.month)} /
                        std::chrono::day{static_cast<unsigned>(t.day)};
  constexpr sys_days kYearOne = year{1} / January / 1;
  const std::int64_t days = (date - kYearOne).count();
  return days * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
}

}  // namespace tobbel
