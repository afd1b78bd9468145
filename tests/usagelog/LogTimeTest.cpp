/*
 * Checks LogTime against fixed tables of dates, for the count of seconds from 0001-01-01 00:00:00
 * and for the text form, and then checks that Now() reads the clock of a running engine.
 */
#include "usagelog/LogTime.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace tobbel {
namespace {

TEST(LogTimeTest, SecondsSinceYearOneOnTheGregorianCalendar) {
  struct Case {
    LocalDateTime time;
    // Needs 64 bits: present-day values are near 64 billion.
    std::int64_t seconds;
  };
  // Whole days times 86400 plus the time of day. For 0004-03-01 three years of 365 days and 31 +
  // 29 days make 1155 days, so 99792000.
  const Case cases[] = {
      {{1, 1, 1, 0, 0, 0, 0}, 0},
      {{1, 1, 2, 0, 0, 0, 0}, 86400},
      {{1, 12, 31, 23, 59, 59, 999}, 31535999},  // milliseconds never round up
      {{4, 3, 1, 0, 0, 0, 0}, 99792000},         // after the first leap day
      {{1600, 3, 1, 0, 0, 0, 0}, 50464684800},   // a century year that is a leap year
      {{1970, 1, 1, 0, 0, 0, 0}, 62135596800},
      {{2000, 2, 29, 13, 14, 15, 0}, 63087426855},
      {{2026, 12, 22, 12, 0, 0, 0}, 63933537600},
      {{9999, 12, 31, 23, 59, 59, 0}, 315537897599},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogTime::SecondsSinceYearOne(c.time), c.seconds) << LogTime::Format(c.time);
  }
}

TEST(LogTimeTest, FormatIsZeroPaddedWithA24HourClock) {
  struct Case {
    LocalDateTime time;
    const char* text;
  };
  const Case cases[] = {
      {{2026, 12, 22, 12, 0, 0, 0}, "2026-12-22 12:00:00"},
      {{2026, 1, 2, 3, 4, 5, 678}, "2026-01-02 03:04:05"},
      {{2026, 7, 9, 23, 59, 59, 999}, "2026-07-09 23:59:59"},
      {{1, 1, 1, 0, 0, 0, 0}, "0001-01-01 00:00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LogTime::Format(c.time), c.text);
}

TEST(LogTimeTest, NowIsTheRunningEngineClock) {
  test::EngineFixture world;
  world.clock.Advance(3723.5);  // 1 h 2 min 3.5 s after the fixture clock's noon start
  const LocalDateTime now = LogTime::Now();
  // The half second is cut off, not rounded up to 04.
  EXPECT_EQ(LogTime::Format(now), "2026-01-01 13:02:03");
}

}  // namespace
}  // namespace tobbel
