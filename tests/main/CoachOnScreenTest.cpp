// The coach in the program's main scene: its bubble shows the start's line once play begins on
// the first level, answers a move that did nothing, and goes when a parent turns it off.
#include <gtest/gtest.h>

#include <string>

#include "app/ENUM_EVENT.h"
#include "app/MoveHub.h"
#include "platform/scene/Text.h"
#include "stage/Coach.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/MainSceneRun.h"
#include "support/ProgramServices.h"

namespace tobbel {
namespace {

class CoachOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    run.LaunchIntoPlay();
    ASSERT_TRUE(run.Launched());
    bubble = run.GetEngine().GetScene().FindPath("Canvas/ViewCoach/bubble");
    ASSERT_NE(bubble, nullptr);
  }
  [[nodiscard]] std::string Shown() const {
    if (!bubble->ActiveSelf()) return "";
    return bubble->Find("bar/text")->GetComponent<Text>()->Value();
  }

  test::LogCapture logs;
  test::MainSceneRun run{"tobbel-coach-screen"};
  test::EventLog events{{ENUM_EVENT::GAME_START_GO}};
  Node* bubble = nullptr;
};

TEST_F(CoachOnScreen, TheBubbleSaysTheCoachsLinesWhilePlayGoesOn) {
  EXPECT_EQ(Shown(), "") << "nothing before play";
  ASSERT_TRUE(run.Until([&] { return !events.seen.empty(); }, 10.0));
  run.Frames(1);
  EXPECT_EQ(Shown(), CoachLines::Start().text);
  EXPECT_TRUE(run.Stage().CanMove()) << "the coach holds nothing up";
  MoveHub::Shared().Push(Move::Down, MoveSource::Keys);
  run.Frames(2);  // read late in the next frame
  EXPECT_EQ(Shown(), CoachLines::Why(CoachHint::Down).text);
  ASSERT_TRUE(run.Until([&] { return Shown().empty(); }, 8.0)) << "the line goes after a while";
  Coach::Instance().SetEnabled(false, *test::ProgramServices().store);
  ASSERT_TRUE(run.Until([&] { return !Coach::Instance().Said().empty() && Shown().empty(); }, 1));
  const std::size_t said = Coach::Instance().Said().size();
  run.Seconds(40.0);
  EXPECT_EQ(Coach::Instance().Said().size(), said) << "off: no idle hint either";
  EXPECT_EQ(Shown(), "");
}

TEST_F(CoachOnScreen, StandingStillBringsTheWayToTheBestPlatform) {
  ASSERT_TRUE(run.Until([&] { return !events.seen.empty(); }, 10.0));
  run.Seconds(Coach::kIdleSeconds + 0.5);
  ASSERT_FALSE(Coach::Instance().Said().empty());
  EXPECT_EQ(Coach::Instance().Said().back().hint, CoachHint::Idle);
  EXPECT_EQ(Shown(), Coach::Instance().Said().back().text);
}

}  // namespace
}  // namespace tobbel
