/*
 * Checks the conversion between Euler angles in degrees and quaternions, and the direction and
 * order of the rotations, by turning sample vectors.
 */
#include "platform/scene/Quaternion.h"

#include <gtest/gtest.h>

namespace tobbel {
namespace {

TEST(QuaternionTest, EulerRoundTrip) {
  for (const Vector3 e : {Vector3{0, 0, 90}, Vector3{0, 0, 359}, Vector3{30, 45, 60},
                          Vector3{0, 180, 0}, Vector3{10, 0, 0}}) {
    // Different angles can mean the same rotation, {0, 180, 0} and {180, 0, 180} for one, so the
    // effect on a vector is compared instead of the angles.
    const Vector3 back = Quaternion::FromEuler(e).ToEuler();
    const Vector3 again = Quaternion::FromEuler(back).Rotate({1, 2, 3});
    EXPECT_TRUE(Near(again, Quaternion::FromEuler(e).Rotate({1, 2, 3}), 1e-3F))
        << e.x << "," << e.y << "," << e.z;
  }
  EXPECT_TRUE(Near(Quaternion::FromEuler({0, 0, 90}).ToEuler(), {0, 0, 90}, 1e-3F));
  EXPECT_TRUE(Near(Quaternion::FromEuler({0, 0, -90}).ToEuler(), {0, 0, 270}, 1e-3F));
}

TEST(QuaternionTest, RotatesAboutZCounterClockwise) {
  EXPECT_TRUE(Near(Quaternion::FromEuler({0, 0, 90}).Rotate({1, 0, 0}), {0, 1, 0}));
  // z is applied first, then x, then y.
  const Vector3 v = Quaternion::FromEuler({90, 0, 90}).Rotate({1, 0, 0});
  // The turn about z takes x to y, then the turn about x takes y to z.
  EXPECT_TRUE(Near(v, {0, 0, 1})) << v.x << "," << v.y << "," << v.z;
}

}  // namespace
}  // namespace tobbel
