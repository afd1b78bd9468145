/*
 * Converts between calendar fields and a millisecond count by way of std::chrono's day arithmetic.
 */
#include "platform/core/LocalTimeMath.h"

#include <chrono>

namespace tobbel {
namespace {

using namespace std::chrono;
constexpr sys_days kYearOne = year{1} / January / 1;

}  // namespace

std::int64_t LocalTimeMath::Milliseconds(const LocalDateTime& t) {
  const sys_days date =
      year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)};
  // 1 January of year 1 is day 0, so 01:00 on 2 January gives (1 * 24 + 1) * 60 * 60,000 =
  // 90,000,000 ms.
  const std::int64_t days = (date - kYearOne).count();
  return ((days * 24 + t.hour) * 60 + t.minute) * 60'000LL + t.second * 1000LL + t.millisecond;
}

LocalDateTime LocalTimeMath::FromMilliseconds(std::int64_t ms) {
  const sys_time<milliseconds> at = sys_time<milliseconds>(kYearOne) + milliseconds(ms);
  // floor rounds towards the past, so the time of day stays non-negative: -1 ms becomes
  // 23:59:59.999 on the day before.
  const sys_days d = floor<days>(at);
  const year_month_day ymd{d};
  const hh_mm_ss hms{at - d};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())),
          static_cast<int>(hms.hours().count()),
          static_cast<int>(hms.minutes().count()),
          static_cast<int>(hms.seconds().count()),
          static_cast<int>(hms.subseconds().count())};
}

}  // namespace tobbel
