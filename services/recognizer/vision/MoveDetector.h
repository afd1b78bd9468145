#pragma once

#include <deque>
#include <optional>

#include "protocol/ActionCode.h"
#include "vision/PoseKeypoints.h"

namespace tobbel::vision {

// Turns the locked child's keypoints, picture by picture, into moves. The body is compared with
// where it last stood at rest, in parts of its own size (the shoulder-to-hip length at rest): a
// jump when shoulders and hips rise, a squat when they drop (the shoulders alone when the hips
// are out of view, a child close to the camera), a step when the hips' centre moves sideways:
// kStep far, or, a step being fast and standing sway slow, kQuickStep far while the hips go at
// kStepSpeed and the shoulders along. Where it stood is the mean of its last resting spell, which
// halves one picture's wavering. Knees and feet are never needed. A drop is a squat only by its
// shape in time: a jump begins with the knees bending (about 0.12 s, as deep as a squat's start),
// so a drop is called a squat when it is still going down kCrouchSeconds after it began, when the
// hips stay down kStayDownSeconds, or when it goes deeper than a take-off's crouch goes. After a
// move nothing more is told until the body has come to rest again (after a jump or a squat: at the
// height it stood before), so each move gives one action and landing or standing up gives none.
// Times are the pictures' own, so 15 and 30 pictures a second behave alike.
class MoveDetector {
 public:
  static constexpr float kJump = 0.10F;
  static constexpr float kSquat = 0.13F;
  static constexpr float kStep = 0.18F;
  static constexpr float kQuickStep = 0.09F;
  // The model wavers a pixel or two whatever the body's size: a small child's quick step goes
  // at least this many pixels.
  static constexpr float kQuickStepPixels = 6.0F;
  static constexpr float kStepSpeed = 1.0F;  // body sizes a second, since the picture before
  // A step keeps the body's size; a read that shrinks or grows it more than this in one go
  // took in someone crossing in front.
  static constexpr float kSizeChange = 0.12F;
  static constexpr double kRestSeconds = 0.2;
  static constexpr float kRestSpread = 0.08F;
  static constexpr double kMinMoveSeconds = 0.3;
  static constexpr double kMaxMoveSeconds = 3.0;
  static constexpr float kBack = 0.15F;  // back at the height it stood, after a jump or squat
  // No sooner: until a crouch turns, at 0.12 s, it reads as deep and as fast as a squat's start
  // in the model's keypoints (within their wavering, at 15 and 30 pictures a second alike).
  static constexpr double kCrouchSeconds = 0.16;
  static constexpr double kStayDownSeconds = 0.25;
  static constexpr float kSquatDeep = 0.35F;
  // Still going down: body sizes a second (a squat drops at about 2, a crouch at its bottom at 0).
  static constexpr float kStillDown = 0.5F;
  static constexpr double kDownOver = 0.06;

  ActionCode Update(const Pose& pose, double seconds);
  void Reset();

 private:
  struct Sample {
    double seconds;
    float shouldersY;
    float shouldersX;
    float middleX;  // the hips' centre, or the shoulders' when the hips are out of view
    std::optional<float> hipsY;
    float size;
  };
  [[nodiscard]] bool AtRest(double seconds) const;
  // The shoulders' height and the hips' centre within `scale` times kRestSpread over the
  // window, its `newest` pictures left out.
  [[nodiscard]] bool Still(std::size_t newest, float scale) const;
  // The window's mean but its newest picture, empty when the hips were out of view in it.
  [[nodiscard]] std::optional<Sample> RestOfWindow() const;
  [[nodiscard]] bool QuickStep(const Sample& now, float sideways) const;

  std::optional<Sample> rest_;
  std::deque<Sample> recent_;
  bool moving_ = false;
  ActionCode last_ = ActionCode::None;
  double movedAt_ = 0.0;
  std::optional<double> backSince_;  // after a jump or squat: back at the height it stood
  double downFrom_ = 0.0;            // when the shoulders were last near the height they stood
};

}  // namespace tobbel::vision
