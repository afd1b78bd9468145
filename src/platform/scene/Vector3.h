/*
 * A value type of three floats with component-wise arithmetic; its operations build new vectors,
 * and the compound operators are written in terms of the plain ones.
 */
#pragma once

#include <cmath>

namespace tobbel {

// A point or direction in the scene; rotations are Euler angles in degrees.
struct Vector3 {
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;

  constexpr Vector3() = default;
  // Leaving out the third argument puts a flat point at depth 0.
  constexpr Vector3(float ax, float ay, float az = 0.0F) : x(ax), y(ay), z(az) {}

  static constexpr Vector3 Zero() { return {0.0F, 0.0F, 0.0F}; }
  static constexpr Vector3 One() { return {1.0F, 1.0F, 1.0F}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  // Exact float comparison, so two results that differ only by rounding are unequal; Near is the
  // comparison with a tolerance.
  constexpr bool operator==(const Vector3&) const = default;

  [[nodiscard]] constexpr Vector3 Scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y + z * z); }

  [[nodiscard]] static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    // t is not clamped: from 0 to 10, 0.25 gives 2.5 and 1.5 runs past the end to 15.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
};

// True when every component differs by at most eps.
[[nodiscard]] inline bool Near(Vector3 a, Vector3 b, float eps = 1e-4F) {
  // A NaN in either vector makes a comparison false, so the two are then not near.
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

}  // namespace tobbel
