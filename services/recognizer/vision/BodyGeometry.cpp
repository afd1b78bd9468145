/*
 * Reduces a pose to the centres and length of its trunk, and to a box in fractions of the picture.
 * Of gives nothing unless both shoulders and both hips are seen, while BoxOf makes do with
 * whichever keypoints are.
 */
#include "vision/BodyGeometry.h"

#include <algorithm>
#include <cmath>

namespace tobbel::vision {

std::optional<BodyGeometry> BodyGeometry::Of(const Pose& pose) {
  const auto& p = pose.points;
  for (Keypoint k : {kLeftShoulder, kRightShoulder, kLeftHip, kRightHip})
    if (p[k].seen < kSeen) return std::nullopt;
  BodyGeometry g;
  g.shouldersX = (p[kLeftShoulder].x + p[kRightShoulder].x) * 0.5F;
  g.shouldersY = (p[kLeftShoulder].y + p[kRightShoulder].y) * 0.5F;
  g.hipsX = (p[kLeftHip].x + p[kRightHip].x) * 0.5F;
  g.hipsY = (p[kLeftHip].y + p[kRightHip].y) * 0.5F;
  g.size = std::max(1.0F, std::hypot(g.shouldersX - g.hipsX, g.shouldersY - g.hipsY));
  return g;
}

Box BoxOf(const Pose& pose, int width, int height) {
  float x1 = 1e9F;
  float y1 = 1e9F;
  float x2 = -1e9F;
  float y2 = -1e9F;
  for (const Point& q : pose.points) {
    if (q.seen < BodyGeometry::kSeen) continue;
    x1 = std::min(x1, q.x);
    y1 = std::min(y1, q.y);
    x2 = std::max(x2, q.x);
    y2 = std::max(y2, q.y);
  }
  // With no keypoint in view the limits are still crossed. A real box is clamped to 0 or more, so
  // a negative x1 marks this case.
  if (x2 < x1) return {-1, -1, -1, -1};
  // Keypoints sit inside the outline: the top of the head is above the eyes, the soles below the
  // ankles.
  const float margin = 0.08F * std::max(x2 - x1, y2 - y1);
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  // The top gets the margin twice: a body 200 pixels tall and narrower has a margin of 16, so 32
  // above.
  return {std::clamp((x1 - margin) / w, 0.0F, 1.0F), std::clamp((y1 - 2 * margin) / h, 0.0F, 1.0F),
          std::clamp((x2 + margin) / w, 0.0F, 1.0F), std::clamp((y2 + margin) / h, 0.0F, 1.0F)};
}

}  // namespace tobbel::vision
