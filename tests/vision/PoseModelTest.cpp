#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "vision/BodyAnalyzer.h"
#include "vision/BodyGeometry.h"
#include "vision/PoseFollower.h"

namespace tobbel {
namespace {

using namespace vision;

struct Photo {
  const char* name;
  std::string path;
  bool hipsInView;  // a photograph down to the hips or beyond
};

class PoseModelOnAPhotograph : public ::testing::TestWithParam<Photo> {};

// The converted model, run on real photographs of Debian's packages (a footballer facing the
// camera, full length; an astronaut, head and shoulders): one body, its keypoints in order from
// the top (nose above the shoulders above the hips), the person's left on the picture's right,
// and the box around it.
TEST_P(PoseModelOnAPhotograph, ReadsTheBodyInOrder) {
  const Photo& photo = GetParam();
  if (!std::filesystem::exists(photo.path))
    FAIL() << photo.path << " missing: scripts/deps installs it";
  const cv::Mat bgr = cv::imread(photo.path, cv::IMREAD_COLOR);
  ASSERT_FALSE(bgr.empty());
  cv::Mat rgb;
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  PoseFollower follower(BodyAnalyzer::DefaultModelDir());
  const auto& people = follower.Update(rgb, true);
  ASSERT_EQ(people.size(), 1U);
  const Pose pose = people[0].pose;  // a copy: the next picture replaces it
  EXPECT_GT(pose.score, 0.9F);
  const auto& p = pose.points;
  for (Keypoint k : {kNose, kLeftShoulder, kRightShoulder, kLeftElbow, kRightElbow})
    EXPECT_GT(p[k].seen, 0.5F) << "keypoint " << k;
  EXPECT_LT(p[kNose].y, p[kLeftShoulder].y);
  EXPECT_LT(p[kNose].y, p[kRightShoulder].y);
  EXPECT_GT(p[kLeftShoulder].x, p[kRightShoulder].x) << "left and right the wrong way round";
  EXPECT_GT(p[kLeftElbow].x, p[kRightElbow].x);
  if (photo.hipsInView) {
    const auto body = BodyGeometry::Of(pose);
    ASSERT_TRUE(body.has_value());
    EXPECT_LT(body->shouldersY, body->hipsY);
    EXPECT_GT(p[kLeftHip].x, p[kRightHip].x);
    EXPECT_LT(p[kLeftHip].y, p[kLeftKnee].y);
  }
  // Followed into the next picture from its own keypoints: the same body, in the same place.
  const Pose again = follower.Update(rgb, false).at(0).pose;
  EXPECT_NEAR(again.points[kNose].x, p[kNose].x, 0.05F * static_cast<float>(rgb.cols));
  EXPECT_NEAR(again.points[kNose].y, p[kNose].y, 0.05F * static_cast<float>(rgb.rows));
  const Box box = BoxOf(pose, rgb.cols, rgb.rows);
  EXPECT_LT(box.x1 * static_cast<float>(rgb.cols), p[kRightShoulder].x);
  EXPECT_GT(box.x2 * static_cast<float>(rgb.cols), p[kLeftShoulder].x);
  EXPECT_LT(box.y1 * static_cast<float>(rgb.rows), p[kNose].y);
}

INSTANTIATE_TEST_SUITE_P(
    Debian, PoseModelOnAPhotograph,
    ::testing::Values(Photo{"footballer", TOBBEL_PHOTO_DIR "/messi5.jpg", true},
                      Photo{"astronaut", TOBBEL_SKIMAGE_DATA "/astronaut.png", false}),
    [](const ::testing::TestParamInfo<Photo>& p) { return std::string(p.param.name); });

// A picture of nobody (a fruit bowl) gives no body.
TEST(PoseModel, FindsNobodyWhereNobodyIs) {
  const std::string path = TOBBEL_PHOTO_DIR "/fruits.jpg";
  if (!std::filesystem::exists(path)) FAIL() << path << " missing: scripts/deps installs it";
  cv::Mat rgb;
  cv::cvtColor(cv::imread(path, cv::IMREAD_COLOR), rgb, cv::COLOR_BGR2RGB);
  PoseFollower follower(BodyAnalyzer::DefaultModelDir());
  EXPECT_TRUE(follower.Update(rgb, true).empty());
}

// A missing model names the file it looked for.
TEST(PoseModel, AMissingModelNamesItsFile) {
  try {
    PoseFollower follower("/nonexistent-tobbel-models");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-tobbel-models/pose_detector.onnx"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace tobbel
