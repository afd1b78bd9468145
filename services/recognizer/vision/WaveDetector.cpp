#include "vision/WaveDetector.h"

#include "vision/BodyGeometry.h"

namespace tobbel::vision {

bool WaveDetector::UpdateArm(Arm& arm, const Pose& pose, Keypoint wrist, Keypoint elbow,
                             double seconds) {
  const std::optional<BodyGeometry> body = BodyGeometry::Of(pose);
  const Point& w = pose.points[wrist];
  const Point& e = pose.points[elbow];
  if (!body || w.seen < BodyGeometry::kSeen || e.seen < BodyGeometry::kSeen || w.y > e.y) {
    arm = {};
    return false;
  }
  // Barely above the elbow: not read, but the wave under way is kept.
  if (w.y > e.y - kRaised * body->size) return static_cast<int>(arm.turns.size()) >= kTurns;
  // The wrist is measured from the shoulders, so a body that sways or walks does not swing it.
  const float x = (w.x - body->shouldersX) / body->size;
  while (!arm.turns.empty() && arm.turns.front() < seconds - kSeconds)
    arm.turns.pop_front();
  if (!arm.moving) {
    arm.moving = true;
    arm.direction = 0;
    arm.extreme = x;
    return false;
  }
  if (arm.direction == 0) {
    if (x - arm.extreme > kSwing) arm.direction = 1;
    if (arm.extreme - x > kSwing) arm.direction = -1;
    if (arm.direction != 0) arm.extreme = x;
    return false;
  }
  if ((x - arm.extreme) * static_cast<float>(arm.direction) > 0.0F) {
    arm.extreme = x;  // still going the same way
  } else if ((arm.extreme - x) * static_cast<float>(arm.direction) > kSwing) {
    arm.turns.push_back(seconds);
    arm.direction = -arm.direction;
    arm.extreme = x;
  }
  return static_cast<int>(arm.turns.size()) >= kTurns;
}

bool WaveDetector::Update(const Pose& pose, double seconds) {
  const bool left = UpdateArm(left_, pose, kLeftWrist, kLeftElbow, seconds);
  const bool right = UpdateArm(right_, pose, kRightWrist, kRightElbow, seconds);
  waved_ = left || right;
  if (Swinging()) swungAt_ = seconds;
  return waved_;
}

}  // namespace tobbel::vision
