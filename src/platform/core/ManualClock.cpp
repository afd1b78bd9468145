/*
 * Derives the local date-time by shifting the start by the advanced seconds, rounded down to whole
 * milliseconds.
 */
#include "platform/core/ManualClock.h"

#include <cmath>

#include "platform/core/LocalTimeMath.h"

namespace tobbel {

LocalDateTime ManualClock::LocalNow() const {
  return LocalTimeMath::Shifted(start_, static_cast<std::int64_t>(std::floor(now_ * 1000.0)));
}

}  // namespace tobbel
