#pragma once

#include "platform/core/ClockSource.h"

namespace tobbel {

// A clock that moves only when told to: fixed-step headless runs and tests.
// The local date-time starts at the given moment and moves with the real seconds.
class ManualClock final : public ClockSource {
 public:
  explicit ManualClock(LocalDateTime start = {2026, 1, 1, 12, 0, 0, 0}) : start_(start) {}

  void Advance(double seconds) { now_ += seconds; }
  [[nodiscard]] double RealSeconds() const override { return now_; }
  [[nodiscard]] LocalDateTime LocalNow() const override;

 private:
  LocalDateTime start_;
  double now_ = 0.0;
};

}  // namespace tobbel
