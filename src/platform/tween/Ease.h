#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace tobbel {

// The shape of a tween's progress over time.
enum class Ease : std::uint8_t {
  Linear,
  InQuad,
  OutQuad,  // the tween system's default
  InOutQuad,
  OutCubic,
  InOutQuart,
  InOutSine,
};

// The eased progress for t in [0, 1] (clamped); 0 and 1 map exactly to 0 and 1. Inline: every
// running tween calls it every frame.
[[nodiscard]] inline float EaseValue(Ease ease, float t) {
  if (t <= 0.0F) return 0.0F;
  if (t >= 1.0F) return 1.0F;
  const float u = 1.0F - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0F - u * u;
    case Ease::InOutQuad:
      return t < 0.5F ? 2.0F * t * t : 1.0F - 2.0F * u * u;
    case Ease::OutCubic:
      return 1.0F - u * u * u;
    case Ease::InOutQuart:
      return t < 0.5F ? 8.0F * t * t * t * t : 1.0F - 8.0F * u * u * u * u;
    case Ease::InOutSine:
      return 0.5F * (1.0F - std::cos(std::numbers::pi_v<float> * t));
  }
  return t;
}

}  // namespace tobbel
