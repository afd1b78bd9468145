#pragma once

#include <array>
#include <cstddef>

namespace tobbel::vision {

// The body's keypoints as the pose model numbers them. Left and right are the person's own: a
// person facing the camera has the left shoulder on the picture's right.
enum Keypoint : std::size_t {
  kNose = 0,
  kLeftShoulder = 11,
  kRightShoulder = 12,
  kLeftElbow = 13,
  kRightElbow = 14,
  kLeftWrist = 15,
  kRightWrist = 16,
  kLeftHip = 23,
  kRightHip = 24,
  kLeftKnee = 25,
  kRightKnee = 26,
  kLeftAnkle = 27,
  kRightAnkle = 28,
  kKeypointCount = 33,
};

// One keypoint in picture pixels; seen: how sure the model is it is in view and not hidden
// (0..1).
struct Point {
  float x = 0.0F;
  float y = 0.0F;
  float seen = 0.0F;
};

// Where the model looks for a body: a square around the hips' centre, turned so the body stands
// upright in it (angle in radians, 0 for an upright body), in picture pixels.
struct PoseRoi {
  float cx = 0.0F;
  float cy = 0.0F;
  float size = 0.0F;
  float angle = 0.0F;
};

// One body in one picture.
struct Pose {
  std::array<Point, kKeypointCount> points{};
  float score = 0.0F;  // that a person is there at all (0..1)
  PoseRoi next;        // where to look for the same body in the next picture
};

}  // namespace tobbel::vision
