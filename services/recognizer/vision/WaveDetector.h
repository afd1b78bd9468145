#pragma once

#include <deque>

#include "vision/PoseKeypoints.h"

namespace tobbel::vision {

// Tells a wave from one person's keypoints, picture by picture: a wrist well above its elbow moving
// side to side and turning back at least kTurns times within kSeconds, with either arm. Walking
// in (arms down), jumping (arms up but not swinging) and standing never wave. Distances are
// parts of the body's size, so near and far children wave alike; times are the pictures' own.
class WaveDetector {
 public:
  static constexpr double kSeconds = 1.2;
  static constexpr int kTurns = 2;
  // A swing counts past this, of the body's size: well above how much the model's reading of a
  // still wrist wavers (measured up to a fifth of the body's size on a child close to the camera).
  static constexpr float kSwing = 0.25F;
  // The wrist above its elbow by this much of the body's size: a forearm held up. An arm held out
  // sideways, or one that runs out of the picture at its side (a child close to the camera),
  // reads with the wrist barely above the elbow and wandering.
  static constexpr float kRaised = 0.2F;

  // True once the person has waved.
  bool Update(const Pose& pose, double seconds);
  // In the last picture: a wrist above its elbow; a wave under way (a swing turned back).
  [[nodiscard]] bool ArmUp() const { return left_.moving || right_.moving; }
  // Whether the last Update said the person waved.
  [[nodiscard]] bool Waved() const { return waved_; }
  [[nodiscard]] bool Swinging() const { return !left_.turns.empty() || !right_.turns.empty(); }
  // Whether a wave was under way at some picture since `since`.
  [[nodiscard]] bool SwungSince(double since) const { return swungAt_ >= since; }

 private:
  struct Arm {
    bool moving = false;       // a swing under way
    int direction = 0;         // of the swing under way: -1 left, +1 right
    float extreme = 0.0F;      // the wrist's farthest point in that swing
    std::deque<double> turns;  // when the swing turned back
  };
  bool UpdateArm(Arm& arm, const Pose& pose, Keypoint wrist, Keypoint elbow, double seconds);

  Arm left_;
  Arm right_;
  bool waved_ = false;
  double swungAt_ = -1e9;
};

}  // namespace tobbel::vision
