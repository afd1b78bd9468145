// The frames' stages and the plain camera-to-hero figure: the median of the last frames from the
// picture taken to the hero moved, none before a reply, and the line a family reads.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/CameraToHeroLine.h"
#include "app/FrameStages.h"

namespace tobbel {
namespace {

class FrameStagesTest : public ::testing::Test {
 protected:
  // One frame through every stage, each stage taking its seconds; no hero mark when heroAfter is
  // none (a reply that moved nothing).
  void Frame(double encode, double send, double reply, double pump,
             std::optional<double> heroAfter) {
    stages.Begin(0.0);
    now += encode;
    stages.Mark(FrameStages::Encoded);
    now += send;
    stages.Mark(FrameStages::Sent);
    now += reply;
    stages.Mark(FrameStages::Replied);
    now += pump;
    stages.Mark(FrameStages::Handled);
    if (heroAfter) {
      now += *heroAfter;
      stages.Mark(FrameStages::Hero);
    }
    now += 0.5;  // the next picture comes later
  }

  double now = 100.0;
  FrameStages stages{[this] { return now; }};
};

TEST_F(FrameStagesTest, NoFigureBeforeAReplyIsHandled) {
  EXPECT_FALSE(stages.CameraToHeroSeconds());
  stages.Begin(0.0);
  now += 0.01;
  stages.Mark(FrameStages::Encoded);
  stages.Mark(FrameStages::Sent);
  stages.Mark(FrameStages::Replied);
  EXPECT_FALSE(stages.CameraToHeroSeconds()) << "replied, not yet handled";
  stages.Mark(FrameStages::Handled);
  EXPECT_TRUE(stages.CameraToHeroSeconds());
  stages.Clear();
  EXPECT_FALSE(stages.CameraToHeroSeconds());
}

TEST_F(FrameStagesTest, TheFigureIsTheWholeWayToTheHeroAndFollowsTheLastFrames) {
  Frame(0.005, 0.002, 0.060, 0.008, 0.010);
  EXPECT_NEAR(*stages.CameraToHeroSeconds(), 0.085, 1e-9) << "taken to hero, every stage";
  Frame(0.005, 0.002, 0.060, 0.008, std::nullopt);
  Frame(0.005, 0.002, 0.060, 0.008, std::nullopt);
  EXPECT_NEAR(*stages.CameraToHeroSeconds(), 0.075, 1e-9) << "no hero moved: to the handling";
  // The computer slows down: the figure follows once most of the recent frames are slow.
  for (std::size_t i = 0; i < FrameStages::kRecent; ++i)
    Frame(0.02, 0.01, 0.15, 0.02, 0.0);
  EXPECT_NEAR(*stages.CameraToHeroSeconds(), 0.2, 1e-9);
  const auto frames = stages.Take();
  ASSERT_EQ(frames.size(), FrameStages::kRecent + 3);
  EXPECT_NEAR(*frames[0].at[FrameStages::Replied] - *frames[0].at[FrameStages::Sent], 0.06, 1e-9);
  EXPECT_FALSE(frames[1].at[FrameStages::Hero]);
}

TEST(CameraToHeroLineTest, WholeMillisecondsASlowWordAndPlainlyNone) {
  struct Case {
    std::optional<double> seconds;
    const char* english;
    const char* chinese;
  };
  const Case cases[] = {
      {0.0854, "camera to hero: 85 ms", "摄像头到角色：85 毫秒"},
      {0.0996, "camera to hero: 100 ms", "摄像头到角色：100 毫秒"},
      {0.1004, "camera to hero: 100 ms", "摄像头到角色：100 毫秒"},
      {0.1006, "camera to hero: 101 ms (slow)", "摄像头到角色：101 毫秒（偏慢）"},
      {0.2349, "camera to hero: 235 ms (slow)", "摄像头到角色：235 毫秒（偏慢）"},
      {std::nullopt, "camera to hero: not measured yet", "摄像头到角色：还没有测到"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CameraToHeroLine::English(c.seconds), c.english);
    EXPECT_EQ(CameraToHeroLine::Chinese(c.seconds), c.chinese);
  }
}

}  // namespace
}  // namespace tobbel
