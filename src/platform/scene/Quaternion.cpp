/*
 * Converts between Euler angles and unit quaternions and rotates vectors by them. A product
 * applies its right factor first; FromEuler builds on that order and ToEuler takes it apart again.
 * Nothing is normalized here, so inputs must already have unit length.
 */
#include "platform/scene/Quaternion.h"

#include <cmath>
#include <numbers>

namespace tobbel {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0F;
constexpr float kRadToDeg = 180.0F / std::numbers::pi_v<float>;

// The axis must have unit length. 90 degrees about z gives w = z = 0.7071, the cosine and sine of
// 45.
Quaternion AxisAngle(float ax, float ay, float az, float degrees) {
  const float half = degrees * kDegToRad * 0.5F;
  const float s = std::sin(half);
  return {std::cos(half), ax * s, ay * s, az * s};
}

// Keeps angles in [0, 360) so that a round trip of a plain z rotation gives what was set.
float Wrap(float degrees) {
  // fmod keeps the sign, so -30 stays -30 and becomes 330 below. Values a hair under 360 are
  // rounding noise and snap to 0.
  float d = std::fmod(degrees, 360.0F);
  if (d < 0.0F) d += 360.0F;
  if (d >= 359.9995F) d = 0.0F;
  return d;
}

}  // namespace

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quaternion Quaternion::FromEuler(Vector3 degrees) {
  // Angle zero gives exactly (1, 0, 0, 0), so IsIdentity holds and Node can skip the rotation.
  if (degrees.x == 0.0F && degrees.y == 0.0F) return AxisAngle(0, 0, 1, degrees.z);
  return AxisAngle(0, 1, 0, degrees.y) * AxisAngle(1, 0, 0, degrees.x) *
         AxisAngle(0, 0, 1, degrees.z);
}

Vector3 Quaternion::Rotate(Vector3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  const Vector3 q{x, y, z};
  auto cross = [](Vector3 a, Vector3 b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  const Vector3 t = cross(q, v) * 2.0F;
  return v + t * w + cross(q, t);
}

Vector3 Quaternion::ToEuler() const {
  // Rotation matrix entries of R = Ry * Rx * Rz.
  const float r00 = 1 - 2 * (y * y + z * z);
  const float r02 = 2 * (x * z + w * y);
  const float r10 = 2 * (x * y + w * z);
  const float r11 = 1 - 2 * (x * x + z * z);
  const float r12 = 2 * (y * z - w * x);
  const float r20 = 2 * (x * z - w * y);
  const float r22 = 1 - 2 * (x * x + y * y);
  // -r12 is the sine of x; rounding may push it past 1, where asin would return NaN.
  const float sx = std::fmax(-1.0F, std::fmin(1.0F, -r12));
  Vector3 e;
  e.x = std::asin(sx) * kRadToDeg;
  if (std::fabs(sx) < 0.99999F) {
    e.y = std::atan2(r02, r22) * kRadToDeg;
    e.z = std::atan2(r10, r11) * kRadToDeg;
  } else {
    // With x at 90 or -90, y and z turn about the same axis, so y takes the whole turn: (90, 50,
    // 20) comes back as (90, 30, 0).
    e.y = std::atan2(-r20, r00) * kRadToDeg;
    e.z = 0.0F;
  }
  return {Wrap(e.x), Wrap(e.y), Wrap(e.z)};
}

}  // namespace tobbel
