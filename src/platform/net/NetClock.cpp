/*
 * Reads two standard clocks: the system clock for real dates, which can jump when the system time
 * is set, and the steady clock for intervals, whose zero point means nothing by itself.
 */
#include "platform/net/NetClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tobbel {

std::int64_t NetClock::UnixMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t NetClock::Ticks() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

double NetClock::Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string NetClock::TraceTime() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // Microseconds within the second, cut to units of 100: 123456 becomes 1234, so four digits hold
  // it.
  const auto fraction = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000 / 100;
  // Midnight (0) and noon (12) both leave 0 here, which the next line shows as 12.
  int hour = tm.tm_hour % 12;
  if (hour == 0) hour = 12;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%04d", hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(fraction));
  return text;
}

}  // namespace tobbel
