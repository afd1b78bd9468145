// The pause of the parents' screen: the game clock stands while it is on, and the time played
// since a moment leaves out every pause in between, finished or still on.
#include "app/GamePause.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/Singletons.h"
#include "platform/core/LocalTimeMath.h"
#include "support/EngineFixture.h"

namespace tobbel {
namespace {

class GamePauseTest : public ::testing::Test {
 protected:
  GamePauseTest() { Singletons::ResetForTests(); }
  ~GamePauseTest() override {
    GamePause::Set(false);
    Singletons::ResetForTests();
  }
  [[nodiscard]] std::int64_t NowMs() {
    return LocalTimeMath::Milliseconds(fx.engine.Time().LocalNow());
  }
  // Plays, or pauses, for that many seconds of the local clock.
  void Play(double seconds) { fx.Seconds(seconds); }
  void Pause(double seconds) {
    GamePause::Set(true);
    fx.Seconds(seconds);
    GamePause::Set(false);
  }

  test::EngineFixture fx;
};

TEST_F(GamePauseTest, TheGameClockStandsWhileOn) {
  fx.Frames(1);
  const double before = fx.engine.Time().Time();
  GamePause::Set(true);
  EXPECT_TRUE(GamePause::On());
  fx.Seconds(2.0);
  EXPECT_DOUBLE_EQ(fx.engine.Time().Time(), before);
  GamePause::Set(false);
  EXPECT_FALSE(GamePause::On());
  fx.Seconds(1.0);
  EXPECT_NEAR(fx.engine.Time().Time(), before + 1.0, 1e-6);
}

TEST_F(GamePauseTest, TheTimePlayedLeavesOutEveryPauseSinceTheMoment) {
  fx.Frames(1);
  const LocalDateTime start = fx.engine.Time().LocalNow();
  Play(2.0);
  Pause(3.0);
  Play(1.0);
  EXPECT_NEAR(GamePause::PlayedMilliseconds(start), 3000, 20);
  Pause(10.0);
  EXPECT_NEAR(GamePause::PlayedMilliseconds(start), 3000, 20);
  // A pause still on counts up to now; the time played stands still meanwhile.
  GamePause::Set(true);
  const std::int64_t held = GamePause::PlayedMilliseconds(start);
  fx.Seconds(4.0);
  EXPECT_EQ(GamePause::PlayedMilliseconds(start), held);
  GamePause::Set(false);
  Play(0.5);
  EXPECT_NEAR(GamePause::PlayedMilliseconds(start), held + 500, 20);
  // Setting the same state again changes nothing.
  GamePause::Set(false);
  EXPECT_NEAR(GamePause::PlayedMilliseconds(start), held + 500, 20);
}

TEST_F(GamePauseTest, OnlyThePartOfAPauseAfterTheMomentIsLeftOut) {
  struct Case {
    const char* what;
    std::int64_t from;  // ms after the reference
    std::int64_t to;
    std::int64_t played;
  };
  // One pause from 1000 to 4000 ms after the reference, then play up to 6000.
  fx.Frames(1);
  const std::int64_t zero = NowMs();
  Play(1.0);
  Pause(3.0);
  Play(2.0);
  const std::int64_t pausedFrom = 1000;
  const std::int64_t pausedTo = 4000;
  const Case cases[] = {
      {"all of it", 0, 6000, 6000 - (pausedTo - pausedFrom)},
      {"before the pause", 0, 1000, 1000},
      {"inside the pause", 1500, 3500, 0},
      {"from inside the pause", 2000, 6000, 2000},
      {"up to inside the pause", 500, 2000, 500},
      {"after the pause", 4000, 6000, 2000},
      {"backwards", 5000, 1000, 0},
  };
  for (const Case& c : cases) {
    // The frames round the pause's ends to the step; a frame's worth is allowed.
    EXPECT_NEAR(GamePause::PlayedBetween(zero + c.from, zero + c.to), c.played, 20) << c.what;
  }
}

TEST_F(GamePauseTest, AFreshStartForgetsTheLastRunsPauses) {
  fx.Frames(1);
  const LocalDateTime start = fx.engine.Time().LocalNow();
  Pause(5.0);
  EXPECT_NEAR(GamePause::PlayedMilliseconds(start), 0, 20);
  Singletons::ResetForTests();
  EXPECT_FALSE(GamePause::On());
  EXPECT_NEAR(GamePause::PlayedMilliseconds(start), 5000, 20);
}

TEST_F(GamePauseTest, OnlyTheNewestPausesAreKept) {
  fx.Frames(1);
  const LocalDateTime start = fx.engine.Time().LocalNow();
  for (std::size_t i = 0; i < GamePause::kKeptPauses + 1; ++i)
    Pause(0.5);
  // The first pause is forgotten: half a second of it reads as played.
  EXPECT_NEAR(GamePause::PlayedMilliseconds(start), 500, 20);
}

}  // namespace
}  // namespace tobbel
