#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>

#include "footage/RenderedFootage.h"
#include "vision/BodyAnalyzer.h"
#include "vision/BodyGeometry.h"
#include "vision/PoseFollower.h"

namespace tobbel {
namespace {

using footage::FootageScript;
using footage::RenderedFootage;
using namespace vision;

FootageScript Script(const std::string& text) {
  std::string error;
  FootageScript script = FootageScript::Parse(text, error);
  EXPECT_EQ(error, "");
  return script;
}

RenderedFootage::Settings Base() {
  RenderedFootage::Settings s;
  s.photoDir = TOBBEL_PHOTO_DIR;
  return s;
}

// The body the model reads nearest the child's true hips at that frame, if one is near; the
// follower looks for people afresh when asked, else follows the bodies it had.
std::optional<Pose> ReadChild(RenderedFootage& maker, int frame, PoseFollower& follower,
                              bool lookForMore = true) {
  cv::Mat bgr;
  maker.Draw(frame, bgr);
  cv::Mat rgb;
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  const cv::Point2f hips = maker.HipsAt(maker.Seconds(frame));
  std::optional<Pose> best;
  float nearest = 0.4F * maker.BodySize();
  for (const PoseFollower::Person& p : follower.Update(rgb, lookForMore)) {
    const auto body = BodyGeometry::Of(p.pose);
    if (!body) continue;
    const auto d = static_cast<float>(cv::norm(cv::Point2f(body->hipsX, body->hipsY) - hips));
    if (d < nearest) {
      nearest = d;
      best = p.pose;
    }
  }
  return best;
}

TEST(RenderedFootage, TruthIsTheScriptsMovesAndOtherMovesAreRefused) {
  std::string error;
  RenderedFootage maker(Base(), Script("1.0 wave\n3.5 jump\n5.1 squat\n6.7 left\n8.3 right\n"),
                        error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(maker.Truth().size(), 5U);
  EXPECT_EQ(maker.Truth()[1].move, "jump");
  EXPECT_DOUBLE_EQ(maker.Truth()[1].seconds, 3.5);
  EXPECT_EQ(maker.Truth()[4].move, "right");
  EXPECT_GE(maker.Seconds(maker.Frames() - 1), 9.3) << "the last move is cut short";
  cv::Point2f moved;
  EXPECT_EQ(maker.PoseAt(3.5 + 0.03, moved), "crouch_0");
  EXPECT_EQ(maker.PoseAt(3.5 + 0.09, moved), "crouch_1") << "the take-off's crouch";
  EXPECT_EQ(maker.PoseAt(3.5 + 0.3, moved), "air");
  EXPECT_LT(moved.y, 0.0F) << "not off the floor in the air";
  EXPECT_EQ(maker.PoseAt(5.1 + 0.5, moved), "squat_4");
  EXPECT_EQ(maker.PoseAt(7.5, moved), "stand");
  EXPECT_NEAR(moved.x, 640.0F / 3.0F, 0.5F) << "one step to the child's left: the picture's right";

  // The crouch goes as deep as asked, and no deeper.
  for (const auto& [crouch, deepest] :
       {std::pair{0.0F, "stand"}, std::pair{0.1F, "crouch_0"}, std::pair{0.7F, "crouch_2"}}) {
    RenderedFootage::Settings s = Base();
    s.crouch = crouch;
    RenderedFootage jump(s, Script("1.0 jump\n"), error);
    EXPECT_EQ(jump.PoseAt(1.0 + RenderedFootage::kCrouchSeconds - 0.01, moved), deepest) << crouch;
  }

  RenderedFootage refused(Base(), Script("1.0 wave\n3.0 leave\n"), error);
  EXPECT_NE(error.find("leave"), std::string::npos) << error;
  RenderedFootage::Settings nowhere = Base();
  nowhere.renderDir = "/nonexistent";
  error.clear();
  RenderedFootage missing(nowhere, Script("1.0 wave\n"), error);
  EXPECT_NE(error.find("/nonexistent/person_ana"), std::string::npos) << error;
}

struct Standing {
  RenderedFootage::Distance distance;
  int person;
  int room;
  const char* name;
};

class RenderedChildStanding : public ::testing::TestWithParam<Standing> {};

// Each child at each distance, standing before the wave: the pose model finds it where it is
// drawn, facing the camera (the left shoulder on the picture's right, the nose above).
TEST_P(RenderedChildStanding, IsFoundByThePoseModel) {
  const Standing& c = GetParam();
  RenderedFootage::Settings s = Base();
  s.distance = c.distance;
  s.person = c.person;
  s.room = c.room;
  std::string error;
  RenderedFootage maker(s, Script("1.0 wave\n"), error);
  ASSERT_EQ(error, "");
  PoseFollower follower(BodyAnalyzer::DefaultModelDir());
  const std::optional<Pose> pose = ReadChild(maker, 10, follower);
  ASSERT_TRUE(pose.has_value()) << "nobody read at the child's hips";
  const auto& p = pose->points;
  EXPECT_GT(p[kLeftShoulder].x, p[kRightShoulder].x);
  EXPECT_LT(p[kNose].y, std::min(p[kLeftShoulder].y, p[kRightShoulder].y));
  EXPECT_GT(p[kNose].seen, 0.5F);
}

INSTANTIATE_TEST_SUITE_P(
    EachDistance, RenderedChildStanding,
    ::testing::Values(Standing{RenderedFootage::Distance::Close, 0, 0, "close_ana"},
                      Standing{RenderedFootage::Distance::Near, 1, 1, "near_ben"},
                      Standing{RenderedFootage::Distance::Middle, 2, 2, "middle_cleo"},
                      Standing{RenderedFootage::Distance::Far, 0, 3, "far_ana"},
                      Standing{RenderedFootage::Distance::Close, 1, 2, "close_ben"},
                      Standing{RenderedFootage::Distance::Far, 2, 0, "far_cleo"}),
    [](const ::testing::TestParamInfo<Standing>& p) { return std::string(p.param.name); });

struct Wave {
  bool rightArm;
  bool high;
  int person;
  const char* name;
};

class RenderedChildWaving : public ::testing::TestWithParam<Wave> {};

// The waving arm, as the model reads it: the wrist of the arm that waves goes above the
// shoulders and swings from side to side; the other stays low.
TEST_P(RenderedChildWaving, SwingsTheWristOfItsArm) {
  const Wave& c = GetParam();
  RenderedFootage::Settings s = Base();
  s.rightArm = c.rightArm;
  s.highWave = c.high;
  s.person = c.person;
  std::string error;
  RenderedFootage maker(s, Script("0.5 wave\n"), error);
  ASSERT_EQ(error, "");
  PoseFollower follower(BodyAnalyzer::DefaultModelDir());
  const Keypoint wrist = c.rightArm ? kRightWrist : kLeftWrist;
  const Keypoint other = c.rightArm ? kLeftWrist : kRightWrist;
  float least = 1e9F;
  float most = -1e9F;
  int above = 0;
  int read = 0;
  // Over one swing (half a second) in the middle of the wave.
  for (int f = 30; f < 45; f += 2) {
    const std::optional<Pose> pose = ReadChild(maker, f, follower);
    if (!pose) continue;
    ++read;
    const auto& p = pose->points;
    least = std::min(least, p[wrist].x);
    most = std::max(most, p[wrist].x);
    if (p[wrist].y < p[kLeftShoulder].y && p[wrist].y < p[kRightShoulder].y &&
        p[other].y > p[kLeftShoulder].y)
      ++above;
  }
  ASSERT_GE(read, 4) << "the waving child is read in too few pictures";
  EXPECT_GE(above, read - 1) << "the waving wrist is not above the shoulders";
  EXPECT_GT(most - least, 0.3F * maker.BodySize()) << "the wrist does not swing";
}

INSTANTIATE_TEST_SUITE_P(
    EitherArm, RenderedChildWaving,
    ::testing::Values(Wave{false, false, 0, "left_arm_out"}, Wave{true, false, 1, "right_arm_out"},
                      Wave{false, true, 2, "left_arm_high"}, Wave{true, true, 0, "right_arm_high"}),
    [](const ::testing::TestParamInfo<Wave>& p) { return std::string(p.param.name); });

// The body moves as the moves claim, in what the model reads following the footage as a
// camera's stream: up in a jump's flight, down at a squat's bottom, a third of the picture
// sideways after a step.
TEST(RenderedFootage, MovesTheBodyTheModelReads) {
  struct Case {
    const char* name;
    double seconds;
    float up;        // the hips' rise, in body sizes, at least (negative: a drop)
    float sideways;  // the hips' move to the picture's right, in pixels
  };
  const Case cases[] = {{"in the jump's flight", 1.0 + 0.12 + 0.25, 0.35F, 0.0F},
                        {"at the squat's bottom", 2.5 + 0.5, -0.3F, 0.0F},
                        {"after a step to the child's left", 4.5, 0.0F, 640.0F / 3.0F}};
  std::string error;
  RenderedFootage maker(Base(), Script("1.0 jump\n2.5 squat\n4.0 left\n"), error);
  ASSERT_EQ(error, "");
  PoseFollower follower(BodyAnalyzer::DefaultModelDir());
  std::optional<Pose> standing;
  std::map<int, std::optional<Pose>> read;
  for (const Case& c : cases)
    read[static_cast<int>(c.seconds * 30.0 + 0.5)];
  for (int f = 0; f <= read.rbegin()->first; ++f) {
    const std::optional<Pose> pose = ReadChild(maker, f, follower, f % 10 == 0);
    if (f == 15) standing = pose;
    if (read.count(f) != 0) read[f] = pose;
  }
  ASSERT_TRUE(standing.has_value());
  const auto still = BodyGeometry::Of(*standing);
  ASSERT_TRUE(still.has_value());
  for (const Case& c : cases) {
    const std::optional<Pose>& pose = read[static_cast<int>(c.seconds * 30.0 + 0.5)];
    ASSERT_TRUE(pose.has_value()) << c.name << ": nobody read";
    const auto body = BodyGeometry::Of(*pose);
    ASSERT_TRUE(body.has_value()) << c.name;
    const float rise = (still->hipsY - body->hipsY) / still->size;
    if (c.up > 0) {
      EXPECT_GT(rise, c.up) << c.name;
    } else if (c.up < 0) {
      EXPECT_LT(rise, c.up) << c.name;
    } else {
      EXPECT_NEAR(rise, 0.0F, 0.15F) << c.name;
    }
    EXPECT_NEAR(body->hipsX - still->hipsX, c.sideways, 0.3F * still->size) << c.name;
  }
}

}  // namespace
}  // namespace tobbel
