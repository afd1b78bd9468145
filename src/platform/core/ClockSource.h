#pragma once

namespace tobbel {

// Local calendar time, as the device shows it.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The one source of time of the program. Game code reads time only through GameTime, which
// takes it from here, so tests and headless runs can drive it.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Monotonic seconds since an arbitrary start, unaffected by game speed.
  [[nodiscard]] virtual double RealSeconds() const = 0;
  [[nodiscard]] virtual LocalDateTime LocalNow() const = 0;
};

}  // namespace tobbel
