#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "vision/FootageRun.h"

namespace tobbel {
namespace {

using footage::FootageMaker;
using footage::FootageScript;
using test::FootageRun;
using test::Score;

FootageScript Script(const std::string& text) {
  std::string error;
  FootageScript script = FootageScript::Parse(text, error);
  EXPECT_EQ(error, "");
  return script;
}

// Every wave made while the game waits for a lock locks, within the wave.
std::string WaveFaults(const FootageRun& run) {
  std::string faults;
  for (const auto& m : run.maker.Truth()) {
    if (m.move != "wave") continue;
    const auto at = std::find_if(run.frames.begin(), run.frames.end(),
                                 [&](const auto& f) { return f.seconds >= m.seconds; });
    if (at == run.frames.end() || at->phase == vision::PhaseRunner::Phase::Action) continue;
    const bool locks = std::any_of(at, run.frames.end(), [&](const auto& f) {
      return f.seconds <= m.seconds + SyntheticMotion::kScriptWaveSeconds &&
             f.phase == vision::PhaseRunner::Phase::Lock && f.locked;
    });
    if (!locks) faults += "  the wave at " + std::to_string(m.seconds) + " s did not lock\n";
  }
  return faults;
}

struct CleanCase {
  const char* name;
  int width;
  int height;
  FootageMaker::Distance distance;
  int moves;
  unsigned seed;
};

class CleanFootage : public ::testing::TestWithParam<CleanCase> {};

// Clean footage: every wave locks, every move gives its action once and in time, nothing else
// gives one. The long case also holds a wave while playing and a walk out and back.
TEST_P(CleanFootage, EveryMoveOnceInTimeAndNothingElse) {
  const CleanCase& c = GetParam();
  FootageMaker::Settings settings;
  settings.width = c.width;
  settings.height = c.height;
  settings.distance = c.distance;
  const FootageRun run(settings, FootageScript::Random(test::kShortFootage ? 8 : c.moves, c.seed));
  ASSERT_EQ(run.error, "");
  const Score score(run);
  EXPECT_GT(score.moves, 0);
  EXPECT_EQ(score.Faults(), "") << c.name;
  EXPECT_EQ(WaveFaults(run), "") << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndDistances, CleanFootage,
    ::testing::Values(CleanCase{"middle_640x480", 640, 480, FootageMaker::Distance::Middle, 42, 11},
                      CleanCase{"far_320x240", 320, 240, FootageMaker::Distance::Far, 16, 12},
                      CleanCase{"near_1280x720", 1280, 720, FootageMaker::Distance::Near, 12, 13}),
    [](const auto& param) { return std::string(param.param.name); });

// Noise, the light dimming and coming back, and a second child walking through behind: the
// actions still match the moves, and the box stays on the locked child.
TEST(NoisyFootage, PrecisionAndRecallAndTheLockStays) {
  FootageMaker::Settings settings;
  settings.width = 320;
  settings.height = 240;
  settings.noise = 0.06F;
  settings.light = true;
  settings.walker = true;
  const FootageRun run(settings, FootageScript::Random(test::kShortFootage ? 24 : 110, 7));
  ASSERT_EQ(run.error, "");
  const Score score(run);
  std::cout << "noisy footage: " << score.moves << " moves, " << score.found << " found once in "
            << Score::kWithin << " s, " << score.actions << " actions, " << score.right
            << " right; precision " << score.Precision() << ", recall " << score.Recall() << "\n";
  if (!test::kShortFootage) {
    EXPECT_GE(score.moves, 100);
  }
  EXPECT_GE(score.Precision(), 0.95) << score.Faults();
  EXPECT_GE(score.Recall(), 0.95) << score.Faults();
  EXPECT_EQ(WaveFaults(run), "");
  // The lock never goes over to the walker.
  int withWalker = 0;
  for (const auto& f : run.frames) {
    if (f.phase != vision::PhaseRunner::Phase::Action || f.lost) continue;
    const float child = run.maker.Child(f.seconds).centerX;
    if (child < 0.0F || child > 1.0F) continue;  // walking out and back
    const float box = f.boxes.front().CenterX();
    const float walker = run.maker.WalkerX(f.seconds);
    if (walker > -0.9F && std::abs(walker - child) > 0.2F) {
      ++withWalker;
      ASSERT_LT(std::abs(box - child), std::abs(box - walker))
          << "the box went to the walker at " << f.seconds << " s";
    }
    ASSERT_LT(std::abs(box - child), 0.15F) << "the box left the child at " << f.seconds << " s";
  }
  EXPECT_GT(withWalker, 0);
}

// A locked child who stands still for seconds is still followed (the room does not swallow
// them), and the move after the stillness is seen.
TEST(StillChild, IsNotSwallowedByTheRoom) {
  FootageMaker::Settings settings;
  settings.width = 320;
  settings.height = 240;
  const FootageRun run(settings, Script("0 wave\n10 jump\n"));
  const Score score(run);
  EXPECT_EQ(score.Faults(), "");
  EXPECT_EQ(score.found, 1);
  EXPECT_TRUE(
      std::none_of(run.frames.begin(), run.frames.end(), [](const auto& f) { return f.lost; }));
}

// The child walking out of the picture is lost about a second after leaving it; coming back
// and waving locks again.
TEST(LeavingChild, IsLostAboutASecondLaterAndLockedAgainByAWave) {
  FootageMaker::Settings settings;
  settings.width = 320;
  settings.height = 240;
  const FootageRun run(settings, Script("0 wave\n5 leave\n9 return\n11 wave\n15 squat\n"));
  const auto lost =
      std::find_if(run.frames.begin(), run.frames.end(), [](const auto& f) { return f.lost; });
  ASSERT_NE(lost, run.frames.end());
  const double leave = FootageMaker::kScriptStart + 5.0;
  EXPECT_GT(lost->seconds, leave + 1.0);
  EXPECT_LT(lost->seconds, leave + SyntheticMotion::kWalkSeconds + 1.5);
  EXPECT_EQ(WaveFaults(run), "");
  const Score score(run);
  EXPECT_EQ(score.Faults(), "");
  EXPECT_EQ(score.found, 1);
}

}  // namespace
}  // namespace tobbel
