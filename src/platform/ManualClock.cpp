/*
 * Turns a fixed start date and time plus the seconds in now_ into a local date and time, using
 * calendar arithmetic alone with no time zone or daylight saving step.
 */
#include "platform/ManualClock.h"

#include <chrono>
#include <cmath>

namespace tobbel {

LocalDateTime ManualClock::LocalNow() const {
  using namespace std::chrono;
  const sys_days startDay = year{start_.year} / month{static_cast<unsigned>(start_.month)} /
                            day{static_cast<unsigned>(start_.day)};
  const auto startMs = milliseconds(
      ((start_.hour * 60LL + start_.minute) * 60 + start_.second) * 1000 + start_.millisecond);
  // Adding before splitting carries over midnight: a start of 23:59:59.500 is 86399500 ms, and
  // now_ = 0.75 makes 86400250, so the next day at 00:00:00.250.
  const auto t = sys_time<milliseconds>(startDay) + startMs +
                 milliseconds(static_cast<long long>(std::floor(now_ * 1000.0)));
  const sys_days d = floor<days>(t);
  const year_month_day ymd{d};
  const hh_mm_ss hms{t - d};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(hms.hours().count()),
          static_cast<int>(hms.minutes().count()),
          static_cast<int>(hms.seconds().count()),
          static_cast<int>(hms.subseconds().count())};
}

}  // namespace tobbel
