/*
 * Draws from seeded generators and checks the bounds: the upper one is excluded for integers and
 * allowed for floats. Fixed seeds make each run repeat the same draws, so the statistical checks
 * do not come and go.
 */
#include "platform/device/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace tobbel {
namespace {

TEST(RandomTest, IntegerDrawExcludesUpperBound) {
  Random r(7);
  std::set<int> seen;
  // With four possible values, 2000 draws make it practically impossible to miss one.
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
}

TEST(RandomTest, EmptyOrReversedRangeGivesLowerBound) {
  Random r(1);
  struct Case {
    int lo, hi;
  };
  for (const Case c : {Case{5, 5}, Case{5, 4}, Case{0, -10}, Case{-3, -3}}) {
    EXPECT_EQ(r.Range(c.lo, c.hi), c.lo) << c.lo << ".." << c.hi;
  }
}

TEST(RandomTest, WideRangeDoesNotOverflow) {
  Random r(3);
  for (int i = 0; i < 100; ++i) {
    // The width of this range, 2^32 - 1, does not fit in an int.
    const int v = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
}

TEST(RandomTest, FloatDrawIncludesBothEnds) {
  Random r(11);
  // Each starts at the opposite end, so the draws have to pull them apart.
  float lo = 1.0F;
  float hi = 0.0F;
  for (int i = 0; i < 200000; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0.0F);
    ASSERT_LE(v, 1.0F);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.001F);
  EXPECT_GT(hi, 0.999F);
  EXPECT_EQ(r.Range(2.5F, 2.5F), 2.5F);
  for (int i = 0; i < 100; ++i) {
    const float v = r.Range(-1.0F, 1.0F);
    EXPECT_GE(v, -1.0F);
    EXPECT_LE(v, 1.0F);
  }
}

TEST(RandomTest, ReseedRepeatsTheSequence) {
  Random& shared = Random::Shared();
  shared.InitState(42);
  const int a = shared.Range(0, 1000);
  const float b = shared.Value();
  shared.InitState(42);
  EXPECT_EQ(shared.Range(0, 1000), a);
  EXPECT_EQ(shared.Value(), b);
  shared.InitState(43);
  bool differs = false;
  for (int i = 0; i < 8; ++i)
    differs |= shared.Range(0, 1000000) != a;
  EXPECT_TRUE(differs);
  shared.InitState(0);  // a zero seed still draws
  // Both draws are below 2^30, so the sum fits in an int, and it is zero only if both are.
  EXPECT_NE(shared.Range(0, 1 << 30) + shared.Range(0, 1 << 30), 0);
}

}  // namespace
}  // namespace tobbel
