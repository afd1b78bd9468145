#pragma once

#include "platform/scene/Vector3.h"

namespace tobbel {

// Rotation as a unit quaternion. Euler angles are in degrees and applied z first, then x, then y.
struct Quaternion {
  float w = 1.0F;
  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;

  [[nodiscard]] static Quaternion FromEuler(Vector3 degrees);
  [[nodiscard]] Vector3 ToEuler() const;
  [[nodiscard]] Quaternion Inverse() const { return {w, -x, -y, -z}; }
  [[nodiscard]] Vector3 Rotate(Vector3 v) const;
  [[nodiscard]] bool IsIdentity() const { return w == 1.0F && x == 0.0F && y == 0.0F && z == 0.0F; }

  friend Quaternion operator*(const Quaternion& a, const Quaternion& b);
};

}  // namespace tobbel
