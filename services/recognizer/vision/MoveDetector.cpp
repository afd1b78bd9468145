#include "vision/MoveDetector.h"

#include <algorithm>
#include <cmath>

#include "vision/BodyGeometry.h"

namespace tobbel::vision {

void MoveDetector::Reset() {
  rest_.reset();
  backSince_.reset();
  recent_.clear();
  moving_ = false;
}

bool MoveDetector::AtRest(double seconds) const {
  return recent_.size() >= 2 && seconds - recent_.front().seconds >= kRestSeconds && Still(0, 1.0F);
}

bool MoveDetector::Still(std::size_t newest, float scale) const {
  if (recent_.size() < 2 + newest) return false;
  const auto end = recent_.end() - static_cast<long>(newest);
  const auto spread = [&](auto value) {
    const auto [lo, hi] =
        std::minmax_element(recent_.begin(), end,
                            [&](const Sample& a, const Sample& b) { return value(a) < value(b); });
    return value(*hi) - value(*lo);
  };
  const float limit = kRestSpread * scale * rest_->size;
  return spread([](const Sample& s) { return s.shouldersY; }) < limit &&
         spread([](const Sample& s) { return s.middleX; }) < limit;
}

std::optional<MoveDetector::Sample> MoveDetector::RestOfWindow() const {
  Sample mean{.seconds = recent_.front().seconds,
              .shouldersY = 0.0F,
              .shouldersX = 0.0F,
              .middleX = 0.0F,
              .hipsY = 0.0F,
              .size = 0.0F};
  const std::size_t n = recent_.size() - 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Sample& s = recent_[i];
    if (!s.hipsY) return std::nullopt;
    mean.shouldersY += s.shouldersY / static_cast<float>(n);
    mean.shouldersX += s.shouldersX / static_cast<float>(n);
    mean.middleX += s.middleX / static_cast<float>(n);
    *mean.hipsY += *s.hipsY / static_cast<float>(n);
    mean.size += s.size / static_cast<float>(n);
  }
  return mean;
}

// Only out of a whole resting spell before it (a tenth of a millisecond spared for the pictures'
// times), kept roughly still: right after the lock the window is too short to know where the
// child stood, and a wave swings the shoulders and hips about.
bool MoveDetector::QuickStep(const Sample& now, float sideways) const {
  const float size = rest_->size;
  if (std::abs(sideways) <= std::max(kQuickStep, kQuickStepPixels / size) || recent_.size() < 3 ||
      now.seconds - recent_.front().seconds < kRestSeconds - 1e-4 || !Still(1, 2.0F) ||
      std::abs(now.size / size - 1.0F) > kSizeChange)
    return false;
  const Sample& before = recent_[recent_.size() - 2];
  const float side = sideways > 0 ? 1.0F : -1.0F;
  const float speed = side * (now.middleX - before.middleX) / size /
                      static_cast<float>(now.seconds - before.seconds);
  const float shoulders = side * (now.shouldersX - rest_->shouldersX) / size;
  return speed > kStepSpeed && shoulders > kQuickStep * 0.5F;
}

ActionCode MoveDetector::Update(const Pose& pose, double seconds) {
  const auto& p = pose.points;
  if (p[kLeftShoulder].seen < BodyGeometry::kSeen || p[kRightShoulder].seen < BodyGeometry::kSeen)
    return ActionCode::None;
  const float shouldersX = (p[kLeftShoulder].x + p[kRightShoulder].x) * 0.5F;
  Sample now{.seconds = seconds,
             .shouldersY = (p[kLeftShoulder].y + p[kRightShoulder].y) * 0.5F,
             .shouldersX = shouldersX,
             .middleX = shouldersX,
             .hipsY = std::nullopt,
             .size = 0.0F};
  if (const std::optional<BodyGeometry> body = BodyGeometry::Of(pose)) {
    now.hipsY = body->hipsY;
    now.middleX = body->hipsX;
    now.size = body->size;
  }
  if (!rest_) {
    if (!now.hipsY) return ActionCode::None;  // the body's size is learnt with the hips in view
    rest_ = now;
  }
  if (!now.hipsY) now.size = rest_->size;
  if (!now.hipsY && rest_->hipsY) now.middleX = rest_->middleX;  // sideways needs the hips
  recent_.push_back(now);
  // The window keeps one picture at or before its start, so it spans kRestSeconds whatever the
  // pictures' spacing: cut at the start alone, 29.97 pictures a second kept 0.17 s and the body
  // was never at rest again after a move.
  while (recent_.size() > 1 && recent_[1].seconds <= seconds - kRestSeconds)
    recent_.pop_front();
  if (moving_) {
    const double since = seconds - movedAt_;
    const bool vertical = last_ == ActionCode::Jump || last_ == ActionCode::Squat;
    const bool back =
        !vertical || std::abs(now.shouldersY - rest_->shouldersY) < kBack * rest_->size;
    // After a jump or a squat, back at the height it stood for a rest window is rest too: the
    // model's wavering on a still child close by can keep the spread over its limit.
    if (!vertical || !back || since < kMinMoveSeconds) {
      backSince_.reset();
    } else if (!backSince_) {
      backSince_ = seconds;
    }
    const bool settled = backSince_ && seconds - *backSince_ >= kRestSeconds;
    if ((since >= kMinMoveSeconds && back && (AtRest(seconds) || settled) && now.hipsY) ||
        since >= kMaxMoveSeconds) {
      if (now.hipsY) rest_ = now;
      moving_ = false;
      backSince_.reset();
    }
    return ActionCode::None;
  }
  const float size = rest_->size;
  const float shouldersUp = (rest_->shouldersY - now.shouldersY) / size;
  const std::optional<float> hipsUp =
      now.hipsY && rest_->hipsY ? std::optional((*rest_->hipsY - *now.hipsY) / size) : std::nullopt;
  const float sideways = (now.middleX - rest_->middleX) / size;
  ActionCode action = ActionCode::None;
  if (shouldersUp > kJump && hipsUp.value_or(0.0F) > kJump) {
    action = ActionCode::Jump;
  } else if (-shouldersUp > kSquat && (!hipsUp || -*hipsUp > kSquat * 0.5F)) {
    // Down as far as a squat goes at first: a squat only if it is no take-off's crouch.
    const double since = seconds - downFrom_;
    // Going down over the last few pictures, not from one to the next: the model's wavering
    // from picture to picture is as fast as a squat.
    const auto before = std::find_if(recent_.rbegin(), recent_.rend(), [&](const Sample& r) {
      return r.seconds <= seconds - kDownOver;
    });
    const bool deeper =
        before != recent_.rend() && (now.shouldersY - before->shouldersY) / size /
                                            static_cast<float>(seconds - before->seconds) >
                                        kStillDown;
    if (-shouldersUp > kSquatDeep || (since >= kCrouchSeconds && deeper) ||
        since >= kStayDownSeconds)
      action = ActionCode::Squat;
  } else if (hipsUp && (std::abs(sideways) > kStep || QuickStep(now, sideways))) {
    action =
        sideways < 0 ? ActionCode::StepTowardsPictureLeft : ActionCode::StepTowardsPictureRight;
  }
  if (-shouldersUp < kSquat * 0.3F) downFrom_ = seconds;
  if (action != ActionCode::None) {
    moving_ = true;
    movedAt_ = seconds;
    last_ = action;
    return action;
  }
  // A child who stays put drifts a little: rest follows while at rest, the resting spell's mean
  // without its newest picture, so the first picture of a move is not taken in.
  if (AtRest(seconds)) {
    if (const std::optional<Sample> mean = RestOfWindow()) rest_ = mean;
  }
  return action;
}

}  // namespace tobbel::vision
