/*
 * Runs the frame loop in its two forms: fixed step, where the loop itself advances a manual clock,
 * and real time, where it waits on a system clock. A behaviour in the scene notes the game time of
 * each frame, so the tests can compare the frames run with the count the loop returns. A run ends
 * when the stop predicate says so or when a frame requests a quit.
 */
#include "platform/frame/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/ManualClock.h"
#include "platform/core/SystemClock.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Behaviour.h"

namespace tobbel {
namespace {

// Notes the game time of every frame; asks for a quit in the frame numbered quitInFrame.
class FrameNotes : public Behaviour {
 public:
  // The count compared with quitInFrame is at least 1, so -1 means no quit is requested.
  FrameNotes(std::vector<double>& times, int quitInFrame) : times_(times), quitIn_(quitInFrame) {}
  void Update() override {
    times_.push_back(Engine::Current().Time().Time());
    if (static_cast<int>(times_.size()) == quitIn_) Engine::Current().RequestQuit();
  }

 private:
  std::vector<double>& times_;
  int quitIn_;
};

// Members are built in order: the clock has to exist before the engine that takes it.
struct Loop : ::testing::Test {
  std::vector<double> times;  // before the engine: it outlives the behaviour
  ManualClock clock;
  Engine engine{clock};
  void Notes(int quitInFrame = -1) {
    engine.GetScene()
        .Add(std::make_unique<Node>("n"))
        ->AddComponent<FrameNotes>(times, quitInFrame);
  }
  // This compares the engine's total frame count, not the frames of one run, so frames stepped
  // earlier count towards n.
  FrameLoop::StopPredicate AfterFrames(std::uint64_t n) {
    return [this, n] { return engine.Time().FrameCount() >= n; };
  }
};

TEST_F(Loop, FixedStepFramesStartAtZeroAndAreOneStepApart) {
  Notes();
  EXPECT_EQ(FrameLoop::RunFixedStep(engine, clock, 0.25, AfterFrames(5)), 5U);
  ASSERT_EQ(times.size(), 5U);
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_DOUBLE_EQ(times[i], 0.25 * i) << i;
  // Five frames need only four advances of 0.25, because the clock is not moved before the first
  // frame or after the last.
  EXPECT_DOUBLE_EQ(clock.RealSeconds(), 1.0);
}

TEST_F(Loop, FixedStepCarriesOnFromFramesSteppedByHand) {
  Notes();
  engine.Step();
  clock.Advance(0.25);
  engine.Step();
  // Two of the four frames were stepped by hand at 0 and 0.25, so two remain. The clock advances
  // before each of them, which gives 0.375 and 0.5.
  EXPECT_EQ(FrameLoop::RunFixedStep(engine, clock, 0.125, AfterFrames(4)), 2U);
  ASSERT_EQ(times.size(), 4U);
  EXPECT_DOUBLE_EQ(times[2], 0.375);
  EXPECT_DOUBLE_EQ(times[3], 0.5);
}

TEST_F(Loop, FixedStepEndsInTheFrameThatRequestsQuit) {
  Notes(3);
  // Without a predicate only the quit can end the loop, and the frame that requests it is still
  // counted.
  EXPECT_EQ(FrameLoop::RunFixedStep(engine, clock, 1.0 / 60, nullptr), 3U);
  EXPECT_TRUE(engine.QuitRequested());
  // A loop started after the quit runs nothing.
  EXPECT_EQ(FrameLoop::RunFixedStep(engine, clock, 1.0 / 60, nullptr), 0U);
  EXPECT_EQ(times.size(), 3U);
}

TEST_F(Loop, PredicateIsAskedBeforeEveryFrame) {
  Notes();
  EXPECT_EQ(FrameLoop::RunFixedStep(engine, clock, 0.1, [] { return true; }), 0U);
  EXPECT_EQ(engine.Time().FrameCount(), 0U);
  int asked = 0;
  // The first two answers are false and let a frame run each. The third is true, so three
  // questions give two frames.
  EXPECT_EQ(FrameLoop::RunFixedStep(engine, clock, 0.1, [&] { return ++asked > 2; }), 2U);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(times.size(), 2U);
}

TEST_F(Loop, NonPositiveRatesAreRefused) {
  // NaN is in the list because every ordered comparison with it is false, so a plain "rate <= 0"
  // test would let it through.
  for (const double bad : {0.0, -0.1, std::nan("")}) {
    EXPECT_THROW((void)FrameLoop::RunFixedStep(engine, clock, bad, nullptr), std::invalid_argument)
        << bad;
    EXPECT_THROW((void)FrameLoop::RunRealTime(engine, bad, nullptr), std::invalid_argument) << bad;
  }
  EXPECT_EQ(engine.Time().FrameCount(), 0U);
}

// Real time is only bounded from below: each frame starts no earlier than its slot.
TEST(FrameLoopRealTime, PacesFramesAtLeastOnePeriodApart) {
  std::vector<double> times;
  SystemClock clock;
  Engine engine(clock);
  engine.GetScene().Add(std::make_unique<Node>("n"))->AddComponent<FrameNotes>(times, -1);
  std::vector<double> starts;
  const auto stop = [&] {
    // The loop asks before each frame, so the time read here is that of the frame just finished.
    // The very first call has none and is skipped.
    if (engine.Time().FrameCount() > 0) starts.push_back(engine.Time().UnscaledTime());
    return engine.Time().FrameCount() >= 6;
  };
  constexpr double kFps = 200.0;
  EXPECT_EQ(FrameLoop::RunRealTime(engine, kFps, stop), 6U);
  ASSERT_EQ(starts.size(), 6U);
  // Six starts have five gaps between them, so at 200 frames a second they span at least 0.025 s.
  // The 1e-9 allows for rounding.
  EXPECT_GE(starts.back() - starts.front(), 5.0 / kFps - 1e-9);
  EXPECT_GT(times.back(), 0.0);
}

TEST(FrameLoopRealTime, EndsInTheFrameThatRequestsQuit) {
  std::vector<double> times;
  SystemClock clock;
  Engine engine(clock);
  engine.GetScene().Add(std::make_unique<Node>("n"))->AddComponent<FrameNotes>(times, 2);
  EXPECT_EQ(FrameLoop::RunRealTime(engine, 1000.0, nullptr), 2U);
  EXPECT_EQ(times.size(), 2U);
}

}  // namespace
}  // namespace tobbel
