/*
 * Reads the colour and size of a body's trunk from a picture and judges whether two such readings
 * belong to one body. Same builds on OtherClothes and adds the size, and Follow moves the stored
 * reading that later comparisons start from.
 */
#include "vision/ChildLooks.h"

#include <opencv2/imgproc.hpp>
#include <vector>

#include "vision/BodyGeometry.h"

namespace tobbel::vision {

std::optional<ChildLooks> ChildLooks::Of(const cv::Mat& rgb, const Pose& pose) {
  const auto body = BodyGeometry::Of(pose);
  if (!body) return std::nullopt;
  // The colour of the trunk between the shoulders and the hips, from the inner part of that
  // quadrilateral.
  const cv::Point2f centre((body->shouldersX + body->hipsX) * 0.5F,
                           (body->shouldersY + body->hipsY) * 0.5F);
  std::vector<cv::Point> corners;
  // The corners go round the trunk in this order; left hip before right hip would cross the
  // outline, which fillConvexPoly cannot fill properly.
  for (Keypoint k : {kLeftShoulder, kRightShoulder, kRightHip, kLeftHip}) {
    const cv::Point2f p(pose.points[k].x, pose.points[k].y);
    corners.emplace_back(centre + (p - centre) * 0.4F);
  }
  // Only the quadrilateral's own rectangle is looked at: a small part of the picture.
  const cv::Rect area = cv::boundingRect(corners) & cv::Rect(0, 0, rgb.cols, rgb.rows);
  // A trunk outside the picture leaves an empty area, which ends here too.
  if (area.area() < 16) return std::nullopt;
  for (cv::Point& c : corners)
    c -= area.tl();
  cv::Mat mask(area.size(), CV_8U, cv::Scalar(0));
  cv::fillConvexPoly(mask, corners, cv::Scalar(255));
  if (cv::countNonZero(mask) < 16) return std::nullopt;
  const cv::Scalar mean = cv::mean(rgb(area), mask);
  // The added 1 keeps a black trunk from dividing by zero. A mean of (100, 60, 39) gives 0.5 and
  // 0.3.
  const double sum = mean[0] + mean[1] + mean[2] + 1.0;
  ChildLooks looks;
  looks.colour_ = {static_cast<float>(mean[0] / sum), static_cast<float>(mean[1] / sum)};
  looks.size_ = body->size / static_cast<float>(rgb.rows);
  return looks;
}

bool ChildLooks::OtherClothes(const ChildLooks& seen) const {
  return cv::norm(seen.colour_ - colour_) > kColourChange;
}

bool ChildLooks::PartlyCovered(const ChildLooks& seen) const {
  return cv::norm(seen.colour_ - colour_) > kColourChange * kPartlyCovered;
}

bool ChildLooks::Same(const ChildLooks& seen) const {
  // The factor holds both ways: a stored size of 0.30 accepts sizes between 0.20 and 0.45.
  return !OtherClothes(seen) && seen.size_ < size_ * kSizeChange &&
         seen.size_ * kSizeChange > size_;
}

void ChildLooks::Follow(const ChildLooks& seen) {
  colour_ = colour_ * 0.95F + seen.colour_ * 0.05F;
  size_ = size_ * 0.95F + seen.size_ * 0.05F;
}

}  // namespace tobbel::vision
