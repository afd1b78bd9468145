#pragma once

#include <optional>

#include "vision/Box.h"
#include "vision/PoseKeypoints.h"

namespace tobbel::vision {

// The measures the rules read from one pose, in picture pixels: the centres of the shoulders and
// of the hips and the body's own size, the shoulder-to-hip length, so near and far children are
// judged alike. Empty when the shoulders or the hips are not in view.
struct BodyGeometry {
  static constexpr float kSeen = 0.5F;

  float shouldersX = 0.0F;
  float shouldersY = 0.0F;
  float hipsX = 0.0F;
  float hipsY = 0.0F;
  float size = 1.0F;

  static std::optional<BodyGeometry> Of(const Pose& pose);
};

// The box around a pose's keypoints that are in view, in fractions of a width x height picture,
// with a margin for the head and the limbs' outline; clamped to the picture.
Box BoxOf(const Pose& pose, int width, int height);

}  // namespace tobbel::vision
