#pragma once

#include <cmath>
#include <numbers>

namespace tobbel::footage {

// How the puppets move over a move's time: Bell rises and falls back (a jump, a squat), Ease goes
// smoothly from 0 to 1 and stays (a step).
inline float Bell(double t, double start, double length) {
  if (t < start || t > start + length) return 0.0F;
  return static_cast<float>(std::sin(std::numbers::pi * (t - start) / length));
}

inline float Ease(double t, double start, double length) {
  if (t <= start) return 0.0F;
  if (t >= start + length) return 1.0F;
  return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (t - start) / length));
}

}  // namespace tobbel::footage
