/*
 * Shifts calendar times by signed milliseconds and compares the results as fixed-width text, which
 * shows every field in a failure.
 */
#include "platform/core/LocalTimeMath.h"

#include <gtest/gtest.h>

namespace tobbel {
namespace {

std::string Text(const LocalDateTime& t) {
  char s[40];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return s;
}

TEST(LocalTimeMathTest, ShiftsAcrossDaysMonthsAndYears) {
  struct Case {
    LocalDateTime from;
    std::int64_t ms;
    const char* expected;
  };
  // 86'400'000 ms is one day, which lands on the leap day of 2024. Taking 62 seconds from 12:00:00
  // borrows from minute and hour, giving 11:58:58.
  const Case cases[] = {
      {{2026, 12, 31, 23, 59, 59, 999}, 1, "2027-01-01 00:00:00.000"},
      {{2024, 2, 28, 12, 0, 0, 0}, 86'400'000, "2024-02-29 12:00:00.000"},
      {{2026, 3, 1, 0, 0, 0, 0}, -1, "2026-02-28 23:59:59.999"},
      {{2026, 1, 1, 12, 0, 0, 0}, -62'000, "2026-01-01 11:58:58.000"},
      {{1, 1, 1, 0, 0, 0, 0}, 0, "0001-01-01 00:00:00.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(LocalTimeMath::Shifted(c.from, c.ms)), c.expected) << Text(c.from);
  }
  // The count is zero at midnight on 1 January of year 1, so one day and 5 ms later gives
  // 86'400'005.
  EXPECT_EQ(LocalTimeMath::Milliseconds({1, 1, 2, 0, 0, 0, 5}), 86'400'005);
}

}  // namespace
}  // namespace tobbel
