#include "platform/sdl/ScreenshotSchedule.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/FrameStats.h"

namespace tobbel {
namespace {

std::vector<std::string> DueAt(ScreenshotSchedule& schedule, double time) {
  std::vector<std::string> files;
  while (const ScreenshotSchedule::Shot* shot = schedule.NextDue(time))
    files.push_back(shot->file.string());
  return files;
}

TEST(ScreenshotSchedule, ShotsFallDueInTimeOrderKeepingTheOrderOfEqualTimes) {
  ScreenshotSchedule schedule(
      {{2.0, "late.png"}, {0.5, "first.png"}, {1.0, "b.png"}, {1.0, "a.png"}, {0.0, "start.png"}});
  EXPECT_EQ(DueAt(schedule, 0.0), (std::vector<std::string>{"start.png"}));
  EXPECT_TRUE(DueAt(schedule, 0.49).empty());
  // A long frame may pass several times at once.
  EXPECT_EQ(DueAt(schedule, 1.2), (std::vector<std::string>{"first.png", "b.png", "a.png"}));
  ASSERT_EQ(schedule.Remaining().size(), 1U);
  EXPECT_EQ(schedule.Remaining()[0].file, "late.png");
  EXPECT_FALSE(schedule.Empty());
  EXPECT_EQ(DueAt(schedule, 5.0), (std::vector<std::string>{"late.png"}));
  EXPECT_TRUE(schedule.Empty());
  EXPECT_TRUE(DueAt(schedule, 9.0).empty());
}

TEST(ScreenshotSchedule, AnAddedShotJoinsTheRemainingInTimeOrder) {
  ScreenshotSchedule schedule({{1.0, "one.png"}, {3.0, "three.png"}});
  EXPECT_EQ(DueAt(schedule, 1.5), (std::vector<std::string>{"one.png"}));
  schedule.Add({2.0, "two.png"});
  schedule.Add({3.0, "three-b.png"});
  // A time already passed is due at once, before the later ones.
  schedule.Add({0.0, "now.png"});
  EXPECT_EQ(DueAt(schedule, 1.6), (std::vector<std::string>{"now.png"}));
  EXPECT_EQ(DueAt(schedule, 9.0),
            (std::vector<std::string>{"two.png", "three.png", "three-b.png"}));
}

TEST(FrameStats, MeanMaxAndNinetyNinthPercentile) {
  FrameStats stats;
  EXPECT_EQ(stats.Summary(), "0 frames, mean 0.00 ms, p99 0.00 ms, max 0.00 ms");
  for (int i = 0; i < 98; ++i)
    stats.Add(2.0);
  stats.Add(7.05);   // the 99th of 100: the 99th percentile, up to its bin's edge
  stats.Add(150.0);  // beyond the bins: only the max and the mean see it
  EXPECT_EQ(stats.Count(), 100U);
  EXPECT_NEAR(stats.MeanMs(), (98 * 2.0 + 7.05 + 150.0) / 100.0, 1e-9);
  EXPECT_DOUBLE_EQ(stats.MaxMs(), 150.0);
  EXPECT_NEAR(stats.P99Ms(), 7.1, 1e-9);
  EXPECT_EQ(stats.Summary(), "100 frames, mean 3.53 ms, p99 7.10 ms, max 150.00 ms");
  // One more slow frame among 200 is below the percentile.
  for (int i = 0; i < 100; ++i)
    stats.Add(2.0);
  EXPECT_NEAR(stats.P99Ms(), 2.1, 1e-9);
}

TEST(FrameStats, TheSettledMaxLeavesOutTheFramesBeforeSettling) {
  FrameStats stats;
  stats.Add(90.0);  // loading the first screen
  EXPECT_FALSE(stats.Settled());
  stats.Settle();
  EXPECT_TRUE(stats.Settled());
  EXPECT_DOUBLE_EQ(stats.SettledMaxMs(), 0.0);
  stats.Add(4.0);
  stats.Add(12.5);
  stats.Add(3.0);
  EXPECT_DOUBLE_EQ(stats.SettledMaxMs(), 12.5);
  EXPECT_DOUBLE_EQ(stats.MaxMs(), 90.0);
}

TEST(FrameStats, FewFramesReportTheSlowestAsThePercentile) {
  FrameStats stats;
  stats.Add(1.0);
  stats.Add(3.33);
  EXPECT_NEAR(stats.P99Ms(), 3.33, 1e-9);
  stats.Add(-1.0);  // a clock step backwards counts as nothing
  EXPECT_NEAR(stats.MeanMs(), 4.33 / 3.0, 1e-9);
}

}  // namespace
}  // namespace tobbel
