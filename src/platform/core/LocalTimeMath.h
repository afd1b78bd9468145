#pragma once

#include <cstdint>

#include "platform/core/ClockSource.h"

namespace tobbel {

// Arithmetic on local calendar times (proleptic Gregorian calendar, no time zone changes).
class LocalTimeMath {
 public:
  // Milliseconds since 0001-01-01 00:00:00.000.
  [[nodiscard]] static std::int64_t Milliseconds(const LocalDateTime& t);
  [[nodiscard]] static LocalDateTime FromMilliseconds(std::int64_t ms);
  [[nodiscard]] static LocalDateTime Shifted(const LocalDateTime& t, std::int64_t ms) {
    return FromMilliseconds(Milliseconds(t) + ms);
  }
};

}  // namespace tobbel
