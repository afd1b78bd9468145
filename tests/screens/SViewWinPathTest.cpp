// The level map's path: where each index lies and which way the hero and the stars face there.
#include <gtest/gtest.h>

#include <cstdint>

#include "screens/SViewWin.h"

namespace tobbel {
namespace {

TEST(SViewWinPathTest, IndexesLieOnASineThatClimbsOneQuarterTurnPerIndex) {
  // x = 220 sin(angle), y = 0.3 * 220 * (angle + turn * pi), worked out by hand: the path swings
  // between -220 and 220 and climbs 0.3 * 220 * pi (about 207.35) every four indexes.
  struct Case {
    std::int32_t index;
    float x;
    float y;
  };
  const Case cases[] = {
      {0, -220.0F, -103.67256F}, {1, -110.0F, -34.55752F}, {2, 0.0F, 0.0F},
      {3, 110.0F, 34.55752F},    {4, 220.0F, 103.67256F},  {5, 110.0F, 172.78760F},
      {6, 0.0F, 207.34512F},     {7, -110.0F, 241.90263F}, {8, -220.0F, 311.01767F},
  };
  for (const Case& c : cases) {
    const Vector3 p = SViewWin::GetOnePos(c.index);
    EXPECT_NEAR(p.x, c.x, 1e-3F) << "index " << c.index;
    EXPECT_NEAR(p.y, c.y, 1e-3F) << "index " << c.index;
    EXPECT_EQ(p.z, 0.0F) << "index " << c.index;
  }
}

TEST(SViewWinPathTest, TheSameSwingRepeatsEveryEightIndexesOneLapHigher) {
  // Far along the map the single-precision products must still keep the laps even.
  for (std::int32_t index : {3, 17, 84, 401}) {
    const Vector3 a = SViewWin::GetOnePos(index);
    const Vector3 b = SViewWin::GetOnePos(index + 8);
    EXPECT_NEAR(b.x, a.x, 1e-3F) << "index " << index;
    EXPECT_NEAR(b.y - a.y, 414.69024F, 1e-2F) << "index " << index;
  }
}

TEST(SViewWinPathTest, FacingFlipsEveryFourIndexes) {
  const float expected[] = {1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1};
  for (std::int32_t index = 0; index < 12; ++index) {
    EXPECT_EQ(SViewWin::GetFacing(index), expected[index]) << "index " << index;
  }
}

}  // namespace
}  // namespace tobbel
