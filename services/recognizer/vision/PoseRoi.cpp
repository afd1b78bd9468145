#include "vision/PoseRoi.h"

#include <cmath>

namespace tobbel::vision {

PoseRoi RoiFromAlignment(cv::Point2f hips, cv::Point2f top, float margin) {
  const cv::Point2f up = top - hips;
  const float radius = std::hypot(up.x, up.y);
  PoseRoi roi;
  roi.cx = hips.x;
  roi.cy = hips.y;
  roi.size = 2.0F * radius * margin;
  // 0 when the top point is straight above the hips (pictures have y downwards).
  roi.angle = std::atan2(up.x, -up.y);
  return roi;
}

cv::Matx23f CropToPicture(const PoseRoi& roi, int side) {
  const float s = roi.size / static_cast<float>(side);
  // The crop's down axis runs from the top point towards the hips, its right axis a quarter turn
  // from it, so an upright body stays upright and the picture's left stays on the crop's left.
  const float c = std::cos(roi.angle);
  const float n = std::sin(roi.angle);
  const cv::Point2f right(c * s, n * s);
  const cv::Point2f down(-n * s, c * s);
  const float half = static_cast<float>(side) * 0.5F;
  const cv::Point2f origin = cv::Point2f(roi.cx, roi.cy) - half * (right + down);
  return {right.x, down.x, origin.x, right.y, down.y, origin.y};
}

}  // namespace tobbel::vision
