/*
 * Checks how the room check judges a single picture and when it reports what it found. The first
 * test feeds drawn-up poses and plain grey pictures to the static Seen and PlayerSized, so its
 * rows don't depend on each other. The second passes findings straight to Update on one RoomCheck,
 * with times given by hand, so no pictures or real waiting are needed.
 */
#include "vision/RoomCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tobbel {
namespace {

using vision::Keypoint;
using vision::Pose;
using vision::RoomCheck;

// A standing body in a 480-high picture: its shoulder-to-hip length, the nose and the ankles in
// the picture or not.
Pose Standing(float size, bool head = true, bool feet = true) {
  Pose p;
  const auto put = [&](Keypoint k, float x, float y, bool seen = true) {
    // A part out of the picture is expressed by its low score alone; its coordinates stay where
    // the body would have them.
    p.points[k] = {x, y, seen ? 0.95F : 0.05F};
  };
  const float top = 60.0F;
  put(vision::kNose, 320.0F, top, head);
  put(vision::kLeftShoulder, 340.0F, top + 0.4F * size);
  put(vision::kRightShoulder, 300.0F, top + 0.4F * size);
  // The hips lie 1.4 - 0.4 = 1.0 sizes below the shoulders, so size is the torso length in pixels.
  // At 120 the ankles come to 60 + 312 = 372, still inside 480 rows.
  put(vision::kLeftHip, 330.0F, top + 1.4F * size);
  put(vision::kRightHip, 310.0F, top + 1.4F * size);
  put(vision::kLeftAnkle, 330.0F, top + 2.6F * size, feet);
  put(vision::kRightAnkle, 310.0F, top + 2.6F * size, feet);
  p.score = 1.0F;
  return p;
}

TEST(RoomCheckRules, FindingsOfOnePicture) {
  const cv::Mat lit(480, 640, CV_8UC3, cv::Scalar(120, 120, 120));
  const cv::Mat dark(480, 640, CV_8UC3, cv::Scalar(30, 30, 30));
  const Pose player = Standing(120.0F);
  const Pose small = Standing(0.08F * 480.0F);
  const Pose headOut = Standing(120.0F, false, true);
  const Pose feetOut = Standing(120.0F, true, false);
  struct Case {
    const char* name;
    const cv::Mat* picture;
    std::vector<RoomCheck::Body> bodies;
    RoomProblem expected;
  };
  // After the pose come two flags: an arm up, then waving. The rows also pin which finding wins:
  // darkness over a waver, and a raised arm with the feet out over another body waving in full
  // view. Cut-off feet alone, with the arms down, are no problem.
  const Case cases[] = {
      {"a player standing", &lit, {{&player, false, false}}, RoomProblem::Clear},
      {"a player waving", &lit, {{&player, true, true}}, RoomProblem::Clear},
      {"dark, whoever is there", &dark, {{&player, true, true}}, RoomProblem::TooDark},
      {"nobody", &lit, {}, RoomProblem::NoOne},
      {"two waving",
       &lit,
       {{&player, true, true}, {&small, true, true}},
       RoomProblem::SeveralWaving},
      {"one waving, one with an arm up",
       &lit,
       {{&player, true, true}, {&feetOut, true, false}},
       RoomProblem::TooClose},
      {"waving with the feet out", &lit, {{&feetOut, true, true}}, RoomProblem::TooClose},
      {"waving with the head out", &lit, {{&headOut, true, false}}, RoomProblem::TooClose},
      {"the feet out, arms down", &lit, {{&feetOut, false, false}}, RoomProblem::Clear},
      {"only someone small", &lit, {{&small, false, false}}, RoomProblem::TooFar},
      {"someone small and a player",
       &lit,
       {{&small, false, false}, {&player, false, false}},
       RoomProblem::Clear},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoomCheck::Seen(*c.picture, c.bodies), c.expected) << c.name;
  // Nobody that small is locked either.
  EXPECT_FALSE(RoomCheck::PlayerSized(small, 480));
  EXPECT_TRUE(RoomCheck::PlayerSized(player, 480));
  // 48 pixels of 480 still count as a player, while the 38.4 of the small body do not.
  EXPECT_TRUE(RoomCheck::PlayerSized(Standing(0.1F * 480.0F), 480));
}

// A finding is told once it has held half a second, then with every picture; the clear room once.
TEST(RoomCheckRules, FindingsHoldBeforeTheyAreTold) {
  struct Step {
    double at;
    RoomProblem seen;
    std::optional<RoomProblem> told;
  };
  const double h = RoomCheck::kHoldSeconds;
  // The times build on each other. NoOne starts at 0.1 and is told at 0.1 + h, not 0.01 earlier.
  // Clear starts at 0.4 + h, so by 0.41 + 2h it has held h + 0.01 and is told, then falls silent.
  const Step steps[] = {
      {0.0, RoomProblem::Clear, std::nullopt},
      {0.1, RoomProblem::NoOne, std::nullopt},
      {0.1 + h - 0.01, RoomProblem::NoOne, std::nullopt},
      {0.1 + h, RoomProblem::NoOne, RoomProblem::NoOne},
      {0.2 + h, RoomProblem::NoOne, RoomProblem::NoOne},
      // A picture of something else: the last finding goes on being told until it holds.
      {0.3 + h, RoomProblem::TooDark, RoomProblem::NoOne},
      {0.35 + h, RoomProblem::NoOne, RoomProblem::NoOne},
      {0.4 + h, RoomProblem::Clear, RoomProblem::NoOne},
      {0.41 + 2 * h, RoomProblem::Clear, RoomProblem::Clear},
      {0.5 + 2 * h, RoomProblem::Clear, std::nullopt},
  };
  // One object takes the steps in order, since each answer depends on the findings before it.
  RoomCheck check;
  for (const Step& s : steps)
    EXPECT_EQ(check.Update(s.seen, s.at), s.told) << "at " << s.at;
}

}  // namespace
}  // namespace tobbel
