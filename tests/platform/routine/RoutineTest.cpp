/*
 * Runs coroutine routines on a test engine and checks in which frame each wait lets them go on and
 * what ends them early. The fixture's small routines write tag@frame marks to the shared log or
 * bump a counter; the tests start them on a Behaviour, step the engine with Frames and compare.
 * StartRoutine runs a routine at once up to its first wait, so the first marks carry the frame of
 * the start.
 */
#include "platform/routine/Routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;

struct CallLog {
  std::vector<std::string> log;
};

// CallLog comes before EngineFixture because bases are destroyed in reverse order: the log still
// exists while the engine goes down with any routine left in it.
class RoutineTest : public ::testing::Test, public CallLog, public test::EngineFixture {
 protected:
  // Records "tag@frame" at each step, so the frame a routine resumed in is visible.
  void Mark(const std::string& tag) {
    log.push_back(tag + "@" + std::to_string(engine.Time().FrameCount()));
  }
  Routine Timed(double seconds) {
    Mark("begin");
    co_await WaitForSeconds(seconds);
    Mark("after");
  }
  Routine Steps() {
    co_await NextFrame();
    Mark("next");
    co_await WaitForEndOfFrame();
    Mark("eof");
    const std::uint64_t base = engine.Time().FrameCount();
    // The routine is suspended while this condition is tested, so base is captured by value. With
    // base 2 it first holds in frame 5.
    co_await WaitUntil([this, base] { return engine.Time().FrameCount() >= base + 3; });
    Mark("until");
  }
  Routine Inner() {
    Mark("inner-begin");
    co_await NextFrame();
    Mark("inner-end");
  }
  Routine Outer() {
    co_await Inner();
    Mark("outer-after-inner");
    co_await NextFrame();
    Mark("outer-end");
  }
  // Never returns, so it ends only by being stopped. It counts through a pointer, and the caller's
  // int must exist for as long as frames are run.
  Routine Forever(int* count) {
    for (;;) {
      ++*count;
      co_await NextFrame();
    }
  }
  Routine Throwing() {
    co_await NextFrame();
    throw std::runtime_error("bad step");
  }
  Routine ThrowingParent() {
    co_await Throwing();
    Mark("parent-went-on");
  }

  // Creates the owner on first use and then returns the cached pointer, even once its node is
  // destroyed, so a test must not call it after that.
  Behaviour* Owner() {
    if (owner_ == nullptr) owner_ = Add("owner")->AddComponent<Behaviour>();
    return owner_;
  }
  Behaviour* owner_ = nullptr;
};

TEST_F(RoutineTest, WaitForSecondsOnGameClock) {
  Frames(1);  // frame 1 at game time 0
  Owner()->StartRoutine(Timed(0.5));
  Frames(29);  // frame 30: game time 29/60 < 0.5
  EXPECT_THAT(log, ElementsAre("begin@1"));
  Frames(1);  // frame 31: game time 0.5
  EXPECT_THAT(log, ElementsAre("begin@1", "after@31"));
}

TEST_F(RoutineTest, TimeScaleStretchesWaits) {
  engine.Time().SetTimeScale(0.5F);
  Frames(1);
  Owner()->StartRoutine(Timed(0.25));  // 0.5 s of real time at half speed
  // Each frame adds half of 1/60 s of game time, so the 0.25 s are reached 30 frames after the
  // start, not 29.
  Frames(29);
  EXPECT_THAT(log, ElementsAre("begin@1"));
  Frames(1);
  EXPECT_THAT(log, ElementsAre("begin@1", "after@31"));
}

TEST_F(RoutineTest, NextFrameEndOfFrameAndUntil) {
  Frames(1);
  Owner()->StartRoutine(Steps());
  Frames(1);
  EXPECT_THAT(log, ElementsAre("next@2", "eof@2"));
  Frames(2);
  EXPECT_THAT(log, ElementsAre("next@2", "eof@2"));
  Frames(1);
  EXPECT_THAT(log, ElementsAre("next@2", "eof@2", "until@5"));
  EXPECT_EQ(engine.Routines().RunningCount(), 0U);
}

TEST_F(RoutineTest, AwaitedRoutineRunsInsideItsCaller) {
  Frames(1);
  Owner()->StartRoutine(Outer());
  EXPECT_THAT(log, ElementsAre("inner-begin@1"));
  // Frame 2 ends Inner and goes straight on in Outer, with no extra frame for the return; Outer's
  // own wait then takes until frame 3.
  Frames(2);
  EXPECT_THAT(log,
              ElementsAre("inner-begin@1", "inner-end@2", "outer-after-inner@2", "outer-end@3"));
}

TEST_F(RoutineTest, StoppedByDeactivationAndDestructionButNotByDisabling) {
  int count = 0;
  Frames(1);
  Owner()->StartRoutine(Forever(&count));
  Frames(2);
  EXPECT_EQ(count, 3);
  Owner()->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(count, 4) << "a disabled behaviour keeps its routines";
  Owner()->SetEnabled(true);

  Owner()->GetNode().SetActive(false);
  // Frames pass both while the node is inactive and after it is active again, so a routine that
  // was merely paused would push the count above 4.
  Frames(2);
  Owner()->GetNode().SetActive(true);
  Frames(2);
  EXPECT_EQ(count, 4) << "deactivation stops routines for good";
  EXPECT_EQ(engine.Routines().CountOf(*Owner()), 0U);

  Owner()->StartRoutine(Forever(&count));
  EXPECT_EQ(count, 5);
  engine.GetScene().Destroy(&Owner()->GetNode());
  Frames(3);
  EXPECT_EQ(count, 6) << "runs in the destroy frame, then never again";
  EXPECT_EQ(engine.Routines().RunningCount(), 0U);
}

TEST_F(RoutineTest, RefusedOnInactiveBehaviour) {
  test::LogCapture capture;
  int count = 0;
  Owner()->GetNode().SetActive(false);
  // Id 0 reports that nothing was started. The count stays 0 because making a Routine does not yet
  // run its body.
  EXPECT_EQ(Owner()->StartRoutine(Forever(&count)), 0U);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(capture.errors.size(), 1U);
}

TEST_F(RoutineTest, StopAllFromInsideARunningRoutine) {
  struct SelfStopper : Behaviour {
    int steps = 0;
    Routine Run() {
      ++steps;
      co_await NextFrame();
      ++steps;
      StopAllRoutines();  // takes effect at the next wait
      co_await NextFrame();
      ++steps;
    }
  };
  Frames(1);
  auto* b = Add("s")->AddComponent<SelfStopper>();
  b->StartRoutine(b->Run());
  Frames(3);
  EXPECT_EQ(b->steps, 2);
  EXPECT_EQ(engine.Routines().RunningCount(), 0U);
}

TEST_F(RoutineTest, StopOneRoutineLeavesTheOthers) {
  int a = 0;
  int b = 0;
  Frames(1);
  const RoutineId first = Owner()->StartRoutine(Forever(&a));
  Owner()->StartRoutine(Forever(&b));
  Owner()->StopRoutine(first);
  Frames(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEndsItsCallerToo) {
  test::LogCapture capture;
  Frames(1);
  Owner()->StartRoutine(ThrowingParent());
  Frames(3);
  // The exception leaves Throwing in frame 2 and passes through the co_await into its parent,
  // which ends too. Both together give one log entry.
  EXPECT_THAT(capture.errors, ElementsAre("routine failed: bad step"));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(engine.Routines().RunningCount(), 0U);
}

TEST_F(RoutineTest, RoutineStartedFromARoutineWaitsForTheNextPass) {
  struct Starter : Behaviour {
    std::vector<std::string>* log = nullptr;
    Routine Child() {
      log->push_back("child-begin");
      co_await NextFrame();
      log->push_back("child-next");
    }
    Routine Parent() {
      co_await NextFrame();
      StartRoutine(Child());
      log->push_back("parent-after-start");
    }
  };
  Frames(1);
  auto* s = Add("s")->AddComponent<Starter>();
  s->log = &log;
  s->StartRoutine(s->Parent());
  Frames(1);
  // The child runs to its first wait inside StartRoutine, before the parent goes on. Its NextFrame
  // is not met by the same frame 2 but by frame 3.
  EXPECT_THAT(log, ElementsAre("child-begin", "parent-after-start"));
  Frames(1);
  EXPECT_THAT(log, ElementsAre("child-begin", "parent-after-start", "child-next"));
}

}  // namespace
}  // namespace tobbel
