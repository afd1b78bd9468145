#pragma once

#include <opencv2/core.hpp>

#include "vision/PoseKeypoints.h"

namespace tobbel::vision {

// The square the model reads a body in, from two alignment points: the hips' centre and a point
// above the head whose distance gives the body's size. The square is turned so that the line
// from the hips to that point is upright, and enlarged so the whole body fits with a margin.
PoseRoi RoiFromAlignment(cv::Point2f hips, cv::Point2f top, float margin);

// The affine map from a side x side crop of the square to picture pixels (for warpAffine with
// WARP_INVERSE_MAP, and for taking the model's crop coordinates back to the picture).
cv::Matx23f CropToPicture(const PoseRoi& roi, int side);

// A picture pixel mapped by such an affine map.
inline cv::Point2f Apply(const cv::Matx23f& m, float x, float y) {
  return {m(0, 0) * x + m(0, 1) * y + m(0, 2), m(1, 0) * x + m(1, 1) * y + m(1, 2)};
}

}  // namespace tobbel::vision
