#include "ConnectionSlots.h"

#include <gtest/gtest.h>

namespace tobbel::server {
namespace {

using Verdict = ConnectionSlots::Verdict;

TEST(ConnectionSlots, AnAddressOverItsShareWaitsAndTheTotalRefuses) {
  ConnectionSlots slots(2, 5);
  EXPECT_EQ(slots.Arrive("a", 1), Verdict::kServe);
  EXPECT_EQ(slots.Arrive("a", 2), Verdict::kServe);
  EXPECT_EQ(slots.Arrive("a", 3), Verdict::kWait);
  EXPECT_EQ(slots.Arrive("a", 4), Verdict::kWait);
  EXPECT_TRUE(slots.Crowded("a"));
  EXPECT_EQ(slots.Arrive("b", 5), Verdict::kServe) << "another address has its own share";
  EXPECT_FALSE(slots.Crowded("b"));
  EXPECT_EQ(slots.Arrive("c", 6), Verdict::kRefuse) << "five in all";
  EXPECT_EQ(slots.Count(), 5U);

  EXPECT_EQ(slots.Leave("a"), 3U) << "the first waiting takes the slot";
  slots.Forget("a", 4);
  EXPECT_FALSE(slots.Crowded("a"));
  EXPECT_EQ(slots.Count(), 3U);
  EXPECT_EQ(slots.Arrive("c", 7), Verdict::kServe);
  EXPECT_EQ(slots.Leave("a"), std::nullopt);
  EXPECT_EQ(slots.Leave("a"), std::nullopt);
  EXPECT_EQ(slots.Leave("a"), std::nullopt) << "nothing more of a to leave";
  EXPECT_EQ(slots.Count(), 2U);
  EXPECT_EQ(slots.Arrive("a", 8), Verdict::kServe);
  EXPECT_EQ(slots.Arrive("a", 9), Verdict::kServe);
  EXPECT_EQ(slots.Arrive("a", 10), Verdict::kWait);
}

}  // namespace
}  // namespace tobbel::server
