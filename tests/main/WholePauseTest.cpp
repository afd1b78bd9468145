// The parents' screen holds the whole of play in the program's main scene: the HUD's timer and
// the seconds the stars are counted from stand still while it is open, and a level started from
// it (starting over) counts its time from zero, through its opening and on its first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "platform/core/LocalTimeMath.h"
#include "platform/scene/Text.h"
#include "screens/SViewInfo.h"
#include "screens/SViewParents.h"
#include "screens/UIManager.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/MainSceneRun.h"
#include "support/ScreenParts.h"
#include "usagelog/DataLogManagerForCore.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"

namespace tobbel {
namespace {

using test::LevelBot;

class WholePause : public ::testing::Test {
 protected:
  void SetUp() override {
    run.LaunchIntoPlay();
    ASSERT_TRUE(run.Launched());
    Node* node = run.GetEngine().GetScene().FindPath("Canvas/ViewParents");
    ASSERT_NE(node, nullptr);
    parents = node->GetComponent<SViewParents>();
    ASSERT_NE(parents, nullptr);
    ASSERT_NE(UIManager::Find(), nullptr);
    hud = UIManager::Find()->Screen<SViewInfo>(UIManager::kViewInfo);
    ASSERT_NE(hud, nullptr);
  }
  [[nodiscard]] std::string Timer() const { return test::HudParts(*hud).txtTime->Value(); }
  // "MM:SS:hh" read back as milliseconds.
  [[nodiscard]] int TimerMs() const {
    const std::string t = Timer();
    if (t.size() != 8) return -1;
    return (std::stoi(t.substr(0, 2)) * 60000) + (std::stoi(t.substr(3, 2)) * 1000) +
           (std::stoi(t.substr(6, 2)) * 10);
  }
  bool UntilPlay(std::size_t starts) {
    return run.Until([&] { return events.Named(ENUM_EVENT::GAME_START_GO).size() >= starts; },
                     10.0);
  }

  test::LogCapture logs;
  test::MainSceneRun run{"tobbel-whole-pause"};
  test::EventLog events{{ENUM_EVENT::GAME_START_GO, ENUM_EVENT::GAME_OVER_WIN}};
  SViewParents* parents = nullptr;
  SViewInfo* hud = nullptr;
};

TEST_F(WholePause, TheTimerAndTheStarsSecondsStandStillOverAParentsScreenVisit) {
  ASSERT_TRUE(UntilPlay(1));
  run.Seconds(2.0);
  const int before = TimerMs();
  ASSERT_NEAR(before, 2000, 40);
  parents->Open();
  ASSERT_TRUE(parents->IsOpen());
  run.Seconds(30.0);
  EXPECT_EQ(TimerMs(), before) << Timer() << ": the timer ran on behind the parents' screen";
  parents->Close();
  run.Seconds(1.0);
  EXPECT_NEAR(TimerMs(), before + 1000, 40) << Timer();

  // The level won: the seconds it logs, which the stars are counted from, leave the visit out.
  ASSERT_TRUE(run.PlayLevel(LevelBot::Choice::Best));
  const auto go = events.Named(ENUM_EVENT::GAME_START_GO);
  const auto wins = events.Named(ENUM_EVENT::GAME_OVER_WIN);
  ASSERT_EQ(wins.size(), 1U) << "the level was not won";
  const std::int64_t wall =
      LocalTimeMath::Milliseconds(wins[0].local) - LocalTimeMath::Milliseconds(go[0].local);
  const std::int64_t played = wall - 30000;
  std::string logged;
  for (const SendTaskForCore& task : DataLogManagerForCore::Ins().ListTask) {
    if (task.para.size() >= 3 && task.para[0].Text() == LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_WIN)
      logged = task.para[2].Text();
  }
  ASSERT_FALSE(logged.empty()) << "no LOGE_GAME_OVER_WIN";
  const std::string seconds = logged.substr(logged.rfind('_') + 1);
  EXPECT_EQ(seconds, std::to_string(played / 1000 % 60))
      << logged << " after " << wall << " ms on the clock, 30000 of them at the parents' screen";
}

TEST_F(WholePause, StartingOverCountsTheNewAttemptFromZeroThroughItsOpening) {
  ASSERT_TRUE(UntilPlay(1));
  run.Seconds(5.0);
  ASSERT_GT(TimerMs(), 4000);
  parents->Open();
  while (parents->Selected() != SViewParents::Row::StartOver)
    parents->Select(static_cast<SViewParents::Row>(static_cast<int>(parents->Selected()) + 1));
  for (int i = 0; i < 3; ++i)
    parents->Activate(SViewParents::Row::StartOver);
  ASSERT_FALSE(parents->IsOpen()) << "starting over was not done";
  // The new attempt's opening flight: never the old attempt's time.
  bool opened = false;
  for (int frame = 0; frame < 10 * 60 && !opened; ++frame) {
    run.Frames(1);
    opened = events.Named(ENUM_EVENT::GAME_START_GO).size() >= 2;
    EXPECT_EQ(Timer(), SViewInfo::kZeroTime) << "frame " << frame << " of the new opening";
    if (Timer() != SViewInfo::kZeroTime) break;
  }
  ASSERT_TRUE(opened);
  run.Seconds(1.0);
  EXPECT_NEAR(TimerMs(), 1000, 40) << Timer();
  // Leaving a level by starting over is not losing it.
  for (const SendTaskForCore& task : DataLogManagerForCore::Ins().ListTask) {
    if (task.para.empty()) continue;  // the visit record
    EXPECT_NE(task.para[0].Text(), LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_FAIL);
  }
}

}  // namespace
}  // namespace tobbel
