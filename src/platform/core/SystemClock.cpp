/*
 * Measures elapsed time on the steady clock and dates on the system clock, so setting the
 * machine's time moves only LocalNow.
 */
#include "platform/core/SystemClock.h"

#include <ctime>

namespace tobbel {

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

double SystemClock::RealSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

LocalDateTime SystemClock::LocalNow() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // std::tm stops at seconds. The milliseconds come from the same reading, as a second one could
  // already belong to the next second.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,          tm.tm_hour,
          tm.tm_min,         tm.tm_sec,     static_cast<int>(ms)};
}

}  // namespace tobbel
