#include "recognition/ReconnectBackOff.h"

#include <gtest/gtest.h>

#include <vector>

namespace tobbel {
namespace {

// The steps of failures in a row, with the jitter at both of its ends: 0.5 s doubling to 8 s,
// a pause never above its step nor below three quarters of it.
TEST(ReconnectBackOffTest, StepsDoubleToTheCeilingAndJitterStaysBelowEachStep) {
  struct Case {
    const char* name;
    double unit;
    std::vector<double> pauses;
  };
  const Case cases[] = {
      {"no jitter", 0.0, {0.5, 1.0, 2.0, 4.0, 8.0, 8.0, 8.0}},
      {"the most jitter", 1.0, {0.375, 0.75, 1.5, 3.0, 6.0, 6.0, 6.0}},
      {"half", 0.5, {0.4375, 0.875, 1.75, 3.5, 7.0, 7.0, 7.0}},
  };
  for (const Case& c : cases) {
    ReconnectBackOff backOff;
    std::vector<double> pauses;
    std::vector<bool> newSteps;
    for (std::size_t i = 0; i < c.pauses.size(); ++i) {
      pauses.push_back(backOff.Next(c.unit));
      newSteps.push_back(backOff.NewStep());
    }
    EXPECT_EQ(pauses, c.pauses) << c.name;
    EXPECT_EQ(newSteps, (std::vector<bool>{true, true, true, true, true, false, false})) << c.name;
    EXPECT_EQ(backOff.Step(), ReconnectBackOff::kMaxSeconds) << c.name;
  }
}

TEST(ReconnectBackOffTest, AResetStartsFromTheFirstStepAgain) {
  ReconnectBackOff backOff;
  for (int i = 0; i < 4; ++i)
    (void)backOff.Next(0.0);
  backOff.Reset();
  EXPECT_EQ(backOff.Step(), 0.0);
  EXPECT_EQ(backOff.Next(0.0), ReconnectBackOff::kFirstSeconds);
  EXPECT_TRUE(backOff.NewStep());
}

}  // namespace
}  // namespace tobbel
