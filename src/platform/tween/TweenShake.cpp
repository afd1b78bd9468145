/*
 * Generates the offsets of a shake one segment at a time. Set must come before Begin, which fixes
 * the number of points and the time per segment; OffsetAt then moves forward through the segments,
 * asks NextPoint for each new end and interpolates between the two ends.
 */
#include "platform/tween/TweenShake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/device/Random.h"

namespace tobbel {

void TweenShake::Set(Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  strength_ = {std::fabs(strength.x), std::fabs(strength.y), std::fabs(strength.z)};
  vibrato_ = std::max(vibrato, 1);
  randomness_ = std::clamp(randomness, 0.0F, 180.0F);
  fadeOut_ = fadeOut;
}

void TweenShake::Begin(float duration) {
  // Vibrato 10 over 0.5 seconds gives 5 points and 6 segments of about 0.083 seconds; a very short
  // shake still gets one point.
  points_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato_) * duration)));
  segmentTime_ = duration / static_cast<float>(points_ + 1);
  segment_ = 0;
  angle_ = Random::Shared().Range(0.0F, 360.0F);
  from_ = Vector3::Zero();
  to_ = NextPoint();
}

Vector3 TweenShake::NextPoint() {
  // Point k (1-based, k = segment_ + 1) of points_; past the last one the path is home.
  const int k = segment_ + 1;
  if (k > points_) return Vector3::Zero();
  if (k > 1) angle_ += 180.0F + Random::Shared().Range(-randomness_, randomness_);
  // With 5 points the fading factors run 1, 0.8, 0.6, 0.4, 0.2.
  const float fade =
      fadeOut_ ? static_cast<float>(points_ - k + 1) / static_cast<float>(points_) : 1.0F;
  const float radians = angle_ * std::numbers::pi_v<float> / 180.0F;
  const float z = strength_.z > 0.0F ? Random::Shared().Range(-1.0F, 1.0F) * strength_.z : 0.0F;
  return Vector3(std::cos(radians) * strength_.x, std::sin(radians) * strength_.y, z) * fade;
}

Vector3 TweenShake::OffsetAt(float elapsed) {
  const int last = points_;  // index of the final segment (back home)
  const int wanted = std::min(last, static_cast<int>(elapsed / segmentTime_));
  // A long frame can cross several segments; the points between are still drawn, as each angle
  // builds on the previous one.
  while (segment_ < wanted) {
    ++segment_;
    from_ = to_;
    to_ = NextPoint();
  }
  const float into = elapsed - static_cast<float>(segment_) * segmentTime_;
  return Vector3::Lerp(from_, to_, std::clamp(into / segmentTime_, 0.0F, 1.0F));
}

}  // namespace tobbel
