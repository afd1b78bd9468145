#pragma once

#include <cstdint>
#include <string>

namespace tobbel {

// The clocks the socket's threads read (the game clock belongs to the main thread).
class NetClock {
 public:
  // Milliseconds since 1970, for the developers' panel stamps.
  [[nodiscard]] static std::int64_t UnixMilliseconds();
  // Monotonic time in ticks of 100 nanoseconds.
  [[nodiscard]] static std::int64_t Ticks();
  // Monotonic seconds.
  [[nodiscard]] static double Seconds();
  // The local time of day as "hh:mm:ss:ffff" (12-hour clock, four digits of the fraction).
  [[nodiscard]] static std::string TraceTime();
};

}  // namespace tobbel
