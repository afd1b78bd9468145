#pragma once

#include <cstdint>
#include <string>

#include "platform/core/ClockSource.h"

namespace tobbel {

// Time as the usage-log records write it.
class LogTime {
 public:
  // The local date and time now: the running engine's clock, or the system clock without one.
  [[nodiscard]] static LocalDateTime Now();

  // "yyyy-MM-dd HH:mm:ss", 24-hour clock, zero-padded.
  [[nodiscard]] static std::string Format(const LocalDateTime& time);

  // Whole seconds from 0001-01-01 00:00:00 to the given local time, on the Gregorian calendar
  // carried back before its introduction. Milliseconds are dropped.
  [[nodiscard]] static std::int64_t SecondsSinceYearOne(const LocalDateTime& time);
};

}  // namespace tobbel
