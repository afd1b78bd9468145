#pragma once

#include <chrono>

#include "platform/core/ClockSource.h"

namespace tobbel {

// The machine's clocks: steady time for frames, the local time zone for dates.
class SystemClock final : public ClockSource {
 public:
  SystemClock();
  [[nodiscard]] double RealSeconds() const override;
  [[nodiscard]] LocalDateTime LocalNow() const override;

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace tobbel
