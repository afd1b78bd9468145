/*
 * Raises real signals in the test process and checks that QuitSignals holds them back while it
 * lives, hands them over through Poll and Which, and leaves the mask unblocked when it goes. Each
 * pass builds a new object, so every signal starts from the restored mask.
 */
#include "main/QuitSignals.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace tobbel {
namespace {

bool Blocked(int signal) {
  sigset_t mask;
  // With a null new set the call changes nothing and just copies this thread's current mask out.
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

TEST(QuitSignalsTest, SignalIsTakenAtPollAndMaskRestored) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    {
      QuitSignals signals;
      EXPECT_TRUE(Blocked(SIGINT));
      EXPECT_TRUE(Blocked(SIGTERM));
      EXPECT_TRUE(Blocked(SIGHUP));
      EXPECT_FALSE(signals.Poll());
      // Blocked, so it waits for Poll instead of ending this test program.
      ASSERT_EQ(raise(signal), 0);
      EXPECT_TRUE(signals.Poll()) << signal;
      EXPECT_EQ(signals.Which(), signal);
      EXPECT_TRUE(signals.Poll()) << "stays raised";
      EXPECT_FALSE(Blocked(signal)) << "a second signal is not held back";
    }
    EXPECT_FALSE(Blocked(SIGINT));
    EXPECT_FALSE(Blocked(SIGTERM));
    EXPECT_FALSE(Blocked(SIGHUP));
  }
}

TEST(QuitSignalsTest, NothingRaisedLeavesMaskAsFound) {
  {
    QuitSignals signals;
    EXPECT_FALSE(signals.Poll());
    EXPECT_EQ(signals.Which(), 0);
  }
  EXPECT_FALSE(Blocked(SIGTERM));
}

}  // namespace
}  // namespace tobbel
