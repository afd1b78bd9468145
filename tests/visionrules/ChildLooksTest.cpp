#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "vision/ChildLooks.h"

namespace tobbel {
namespace {

using vision::ChildLooks;
using vision::Pose;

// A grey room with one body's trunk painted in its clothes' colour: shoulders at y 150, hips a
// `size` below, centred at x.
struct Painted {
  cv::Mat rgb;
  Pose pose;
};

Painted Paint(cv::Scalar clothes, float size, float x = 320.0F, float y = 150.0F) {
  Painted out{cv::Mat(480, 640, CV_8UC3, cv::Scalar(128, 128, 128)), {}};
  const float half = 0.35F * size;
  cv::rectangle(out.rgb, cv::Point2f(x - half, y), cv::Point2f(x + half, y + size), clothes, -1);
  const auto put = [&](vision::Keypoint k, float px, float py) {
    out.pose.points[k] = {px, py, 0.95F};
  };
  put(vision::kLeftShoulder, x + half, y);
  put(vision::kRightShoulder, x - half, y);
  put(vision::kLeftHip, x + 0.2F * size, y + size);
  put(vision::kRightHip, x - 0.2F * size, y + size);
  out.pose.score = 1.0F;
  return out;
}

// The child is known again by the clothes and the size, wherever it stands and whatever the
// lamp does; another body has other clothes or another size.
TEST(ChildLooksRules, TheSameChildAndOthers) {
  const cv::Scalar blue(40, 60, 200);  // RGB
  struct Case {
    const char* name;
    cv::Scalar clothes;
    float size;
    float x;
    bool same;
    bool otherClothes;
  };
  const Case cases[] = {
      {"the same child elsewhere", blue, 100.0F, 500.0F, true, false},
      {"under a brighter lamp", blue * 1.25, 100.0F, 320.0F, true, false},
      {"a step nearer", blue, 130.0F, 320.0F, true, false},
      {"red clothes", cv::Scalar(200, 50, 40), 100.0F, 320.0F, false, true},
      {"grey clothes", cv::Scalar(120, 120, 120), 100.0F, 320.0F, false, true},
      {"the same clothes, twice as big", blue, 200.0F, 320.0F, false, false},
      {"the same clothes, half as big", blue, 50.0F, 320.0F, false, false},
  };
  const Painted child = Paint(blue, 100.0F);
  const auto looks = ChildLooks::Of(child.rgb, child.pose);
  ASSERT_TRUE(looks);
  for (const Case& c : cases) {
    const Painted other = Paint(c.clothes, c.size, c.x);
    const auto seen = ChildLooks::Of(other.rgb, other.pose);
    ASSERT_TRUE(seen) << c.name;
    EXPECT_EQ(looks->Same(*seen), c.same) << c.name;
    EXPECT_EQ(looks->OtherClothes(*seen), c.otherClothes) << c.name;
  }
}

TEST(ChildLooksRules, NoLooksWithoutTheTrunk) {
  Painted child = Paint(cv::Scalar(40, 60, 200), 100.0F);
  child.pose.points[vision::kLeftHip].seen = 0.1F;
  EXPECT_FALSE(ChildLooks::Of(child.rgb, child.pose));
  // Out of the picture: nothing of it to read.
  const Painted out = Paint(cv::Scalar(40, 60, 200), 100.0F, 900.0F);
  EXPECT_FALSE(ChildLooks::Of(out.rgb, out.pose));
}

}  // namespace
}  // namespace tobbel
