// The game's loop through its screens, in process on the program's main scene: levels won and
// lost by the level bot, the win screen's map and saved progress, the final screen and the
// restart, and a new run picking up the saved progress.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "level/DataStage.h"
#include "screens/SViewEndRestart.h"
#include "screens/SViewFail.h"
#include "screens/SViewWin.h"
#include "screens/UIManager.h"
#include "support/LogCapture.h"
#include "support/MainSceneRun.h"
#include "support/MoveLog.h"
#include "support/ProgramGame.h"
#include "support/StageScene.h"

namespace tobbel {
namespace {

using test::LevelBot;
using test::MainSceneRun;

// How many times the named sound was started.
int Plays(const RecordingAudioBackend& audio, std::string_view name) {
  int plays = 0;
  for (const AudioRecord& r : audio.Records()) {
    const auto slash = r.clip.rfind('/');
    const std::string_view clip = slash == std::string::npos
                                      ? std::string_view(r.clip)
                                      : std::string_view(r.clip).substr(slash + 1);
    if (r.action == AudioRecord::Action::Play && clip == name) ++plays;
  }
  return plays;
}

constexpr double kWinScreenSeconds = 20.0;  // banner, star fill, jumps, shake: well under this

class GameLoop : public ::testing::Test {
 protected:
  GameLoop()
      : events({ENUM_EVENT::VIEW_INFO_SHOW, ENUM_EVENT::GAME_OVER_WIN, ENUM_EVENT::GAME_OVER_FAIL,
                ENUM_EVENT::GAME_OVER_ALL}) {}

  void Launch() {
    run.LaunchIntoPlay();
    ASSERT_TRUE(run.Launched());
    run.Frames(1);
    ASSERT_NE(run.Stage().Level(), nullptr) << "no level started at launch";
  }
  [[nodiscard]] static std::string Level() { return MainSceneRun::Stage().Level()->ID; }
  [[nodiscard]] static UIManager& Screens() {
    UIManager* screens = UIManager::Find();
    EXPECT_NE(screens, nullptr);
    return *screens;
  }
  [[nodiscard]] size_t Count(std::string_view name) const { return events.Named(name).size(); }
  // Stars of the last GAME_OVER_WIN.
  [[nodiscard]] int LastStars() const {
    const auto wins = events.Named(ENUM_EVENT::GAME_OVER_WIN);
    return wins.empty() ? -1 : wins.back().data.value_or(-1);
  }
  // Wins the running level with the best bot and lets the win screen run to its end (then it
  // waits for a jump, or has gone on to the final screen).
  void WinAndSave(double minGap = 0.0) {
    const size_t wins = Count(ENUM_EVENT::GAME_OVER_WIN);
    const size_t finals = Count(ENUM_EVENT::GAME_OVER_ALL);
    ASSERT_TRUE(run.PlayLevel(LevelBot::Choice::Best, minGap)) << "level " << Level();
    ASSERT_EQ(Count(ENUM_EVENT::GAME_OVER_WIN), wins + 1) << "level " << Level() << " lost";
    // The progress is saved as soon as the win is decided, before the banner.
    const auto saved = run.SavedProgress();
    ASSERT_TRUE(saved && *saved != before) << "the win was not saved when it was decided";
    // Then the map plays out: it waits for a jump, or has gone on to the final screen.
    ASSERT_TRUE(run.Until(
        [&] {
          return Screens().Screen<SViewWin>(UIManager::kViewWin)->WaitsForJump() ||
                 Count(ENUM_EVENT::GAME_OVER_ALL) > finals;
        },
        kWinScreenSeconds))
        << "the win screen did not end its routine";
  }

  // Every screen, template and picture of the way was found.
  void TearDown() override { EXPECT_THAT(logs.errors, ::testing::IsEmpty()); }

  test::LogCapture logs;
  MainSceneRun run{"tobbel-game-loop"};
  test::EventLog events;
  DataPlayer before;  // the progress the level was started with
};

TEST_F(GameLoop, AFreshPlayerWinsTheFirstLevelTheMapSavesAndAJumpStartsTheNext) {
  Launch();
  EXPECT_EQ(Level(), "000001");
  EXPECT_FALSE(run.SavedProgress().has_value()) << "a fresh data directory";
  before = {};
  WinAndSave();
  // The first level asks for 3 stars; the bot's quick and faultless play earns at least that.
  EXPECT_GE(LastStars(), 3);
  const auto saved = run.SavedProgress();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->level, "000002");
  EXPECT_EQ(saved->starCount, 0);

  // The map waits for the jump: nothing starts by itself.
  const size_t starts = Count(ENUM_EVENT::VIEW_INFO_SHOW);
  run.Seconds(5.0);
  EXPECT_EQ(Count(ENUM_EVENT::VIEW_INFO_SHOW), starts);
  ASSERT_NE(Screens().Screen<SViewWin>(UIManager::kViewWin), nullptr);
  EXPECT_TRUE(Screens().Screen<SViewWin>(UIManager::kViewWin)->GetNode().ActiveSelf());

  test::PushMove(Move::Up);
  run.Seconds(1.0);
  EXPECT_EQ(Count(ENUM_EVENT::VIEW_INFO_SHOW), starts + 1);
  EXPECT_EQ(Level(), "000002");
  EXPECT_FALSE(Screens().Screen<SViewWin>(UIManager::kViewWin)->GetNode().ActiveSelf());
}

TEST_F(GameLoop, StarsShortOfTheLevelRepeatItAndANewRunResumesFromTheSavedRecord) {
  // Level 13 asks for 5 stars; a slow child (3 s or more a question, no heart lost) earns 4.
  run.SaveProgress("000013", 0);
  Launch();
  ASSERT_EQ(Level(), "000013");
  before = *run.SavedProgress();
  WinAndSave(2.0);
  ASSERT_EQ(LastStars(), 4);
  auto saved = run.SavedProgress();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->level, "000013");
  EXPECT_EQ(saved->starCount, 4);
  test::PushMove(Move::Up);
  run.Seconds(1.0);
  EXPECT_EQ(Level(), "000013") << "the same level again";

  // The program started again on the same data directory plays the saved level, with the stars
  // already earned on the map.
  run.Quit();
  Launch();
  EXPECT_EQ(Level(), "000013");
  EXPECT_EQ(test::Game().voPlayer.starCount, 4);
  before = *run.SavedProgress();
  WinAndSave();
  saved = run.SavedProgress();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->level, "000014") << "the fifth star completes the level";
  EXPECT_EQ(saved->starCount, 0);
  test::PushMove(Move::Up);
  run.Seconds(1.0);
  EXPECT_EQ(Level(), "000014");
}

TEST_F(GameLoop, TheLastLevelLeadsToTheFinalScreenWhoseRightHandJumpRestartsTheFirst) {
  run.SaveProgress("000018", 4);
  Launch();
  ASSERT_EQ(Level(), "000018");
  before = *run.SavedProgress();
  WinAndSave();
  const auto saved = run.SavedProgress();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->level, "000001");
  EXPECT_EQ(saved->starCount, 0);
  EXPECT_EQ(Count(ENUM_EVENT::GAME_OVER_ALL), 1U);
  run.Frames(1);
  EXPECT_FALSE(Screens().Screen<SViewWin>(UIManager::kViewWin)->GetNode().ActiveSelf())
      << "the map closes without a jump";
  SViewEndRestart* final = Screens().Screen<SViewEndRestart>(UIManager::kViewEndRestart);
  ASSERT_NE(final, nullptr);
  EXPECT_TRUE(final->GetNode().ActiveSelf());

  // Left, then two steps right to the right-hand stand; a third is ignored.
  const size_t starts = Count(ENUM_EVENT::VIEW_INFO_SHOW);
  EXPECT_EQ(final->PlayerSide, -1);
  test::PushMove(Move::Up);  // at the left stand: nothing
  run.Seconds(1.5);
  EXPECT_EQ(Count(ENUM_EVENT::VIEW_INFO_SHOW), starts);
  for (const int side : {0, 1, 1}) {
    test::PushMove(Move::Right);
    run.Seconds(0.6);
    EXPECT_EQ(final->PlayerSide, side);
  }
  test::PushMove(Move::Up);
  run.Seconds(1.2);
  EXPECT_EQ(Count(ENUM_EVENT::VIEW_INFO_SHOW), starts + 1);
  EXPECT_EQ(Level(), "000001");
  EXPECT_FALSE(final->GetNode().ActiveSelf());
}

TEST_F(GameLoop, ALostLevelShowsTheFailScreenAndStartsAgainWithANewGrid) {
  // Level 2 adds only, and its worst path loses every heart.
  run.SaveProgress("000002", 1);
  Launch();
  ASSERT_EQ(Level(), "000002");
  const std::shared_ptr<DataStage> lost = run.Stage().Level();
  ASSERT_TRUE(run.PlayLevel(LevelBot::Choice::Worst));
  ASSERT_EQ(Count(ENUM_EVENT::GAME_OVER_FAIL), 1U) << "the worst path did not lose";
  run.Frames(1);
  SViewFail* fail = Screens().Screen<SViewFail>(UIManager::kViewFail);
  ASSERT_NE(fail, nullptr);
  EXPECT_TRUE(fail->GetNode().ActiveSelf());
  EXPECT_EQ(Plays(run.audio, "yx_fail"), 1);

  const size_t starts = Count(ENUM_EVENT::VIEW_INFO_SHOW);
  run.Seconds(2.9);
  EXPECT_EQ(Count(ENUM_EVENT::VIEW_INFO_SHOW), starts) << "not before 3 s";
  run.Seconds(0.2);
  EXPECT_EQ(Count(ENUM_EVENT::VIEW_INFO_SHOW), starts + 1);
  EXPECT_FALSE(fail->GetNode().ActiveSelf());
  EXPECT_EQ(Level(), "000002");
  EXPECT_NE(run.Stage().Level(), lost) << "a newly built level";
  const auto saved = run.SavedProgress();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->level, "000002");
  EXPECT_EQ(saved->starCount, 1) << "losing changes no progress";
}

}  // namespace
}  // namespace tobbel
