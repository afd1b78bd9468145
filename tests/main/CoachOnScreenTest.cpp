// The coach in the program's main scene: its bubble shows the start's line once play begins on
// the first level, answers a move that did nothing, and goes when a parent turns it off.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/MoveHub.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/CanvasFrame.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "screens/UIManager.h"
#include "screens/ViewTipsBottom.h"
#include "stage/Coach.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/MainSceneRun.h"
#include "support/ProgramServices.h"

namespace tobbel {
namespace {

// Launches the main scene into play, steps it by frames or seconds, and compares the text and
// position of the bubble's nodes with what the coach reports having said. Each test first waits
// for the GAME_START_GO event, since the bubble is empty before it. The coach is reached through a
// shared instance, while the scene belongs to the fixture's run.
class CoachOnScreen : public ::testing::Test {
 protected:
  // The bubble can be looked up only after the launch. A failed assertion here keeps the test body
  // from running, so the tests use the pointer without checking it again.
  void SetUp() override {
    run.LaunchIntoPlay();
    ASSERT_TRUE(run.Launched());
    bubble = run.GetEngine().GetScene().FindPath("Canvas/ViewCoach/bubble");
    ASSERT_NE(bubble, nullptr);
  }
  // A hidden bubble counts as an empty string, whatever text its node still holds.
  [[nodiscard]] std::string Shown() const {
    if (!bubble->ActiveSelf()) return "";
    return bubble->Find("bar/text")->GetComponent<Text>()->Value();
  }

  test::LogCapture logs;
  test::MainSceneRun run{"tobbel-coach-screen"};
  // Constructed before SetUp launches the scene, so it exists by the time play starts.
  test::EventLog events{{ENUM_EVENT::GAME_START_GO}};
  // Borrowed from the scene that run holds; never deleted here.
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
  // Lines said earlier stay in the list, so silence shows as an unchanged count, not as an empty
  // list.
  const std::size_t said = Coach::Instance().Said().size();
  run.Seconds(40.0);
  EXPECT_EQ(Coach::Instance().Said().size(), said) << "off: no idle hint either";
  EXPECT_EQ(Shown(), "");
}

// Where a node's area lies on a 1920 x 1080 window, as the draw list places it: bottom and top
// in window pixels, y up.
std::pair<float, float> Heights(Node& node) {
  // Collects the node and its ancestors below the nearest canvas, child first. Without a canvas
  // the result is a pair of zeros.
  std::vector<const Node*> chain;
  const Canvas* canvas = nullptr;
  for (const Node* n = &node; n != nullptr && canvas == nullptr; n = n->Parent()) {
    canvas = n->GetComponent<Canvas>();
    if (canvas == nullptr) chain.push_back(n);
  }
  if (canvas == nullptr) return {0.0F, 0.0F};
  CanvasFrame frame = CanvasFrame::OfCanvas(*canvas, 1920, 1080);
  // Walked in reverse because each frame is derived from its parent's.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    frame = frame.Child(**it);
  // With originY 100, scaleY 2 and a rect from -20 to 20, this gives 60 and 140.
  return {frame.originY + (frame.rect.min.y * frame.scaleY),
          frame.originY + (frame.rect.max.y * frame.scaleY)};
}

TEST_F(CoachOnScreen, TheBubbleStandsAboveTheBottomTipLineWhileThatShows) {
  ASSERT_TRUE(run.Until([&] { return !events.seen.empty(); }, 10.0));
  run.Frames(1);
  ASSERT_NE(Shown(), "");
  Node* bar = bubble->Find("bar");
  ViewTipsBottom* tips = UIManager::Find()->TipsBottom();
  ASSERT_NE(tips, nullptr);
  ASSERT_NE(tips->Bar(), nullptr);
  Node& tipBar = tips->Bar()->GetNode();
  const auto alone = Heights(*bar);

  tips->ShowTips("请站到摄像头能看到的地方");
  run.Frames(1);
  const auto under = Heights(tipBar);
  const auto above = Heights(*bar);
  EXPECT_GT(above.first, under.second) << "the bubble's bottom over the tip line's top";
  // Without this check, a bubble that never moved could pass the one above.
  EXPECT_LT(alone.first, under.second) << "where it stands alone, the tip line would cover it";
  EXPECT_LE(above.second, 1080.0F) << "still on the screen";

  tips->HideTips("");
  run.Frames(1);
  EXPECT_EQ(Heights(*bar), alone) << "back down once the tip line has gone";
}

TEST_F(CoachOnScreen, StandingStillBringsTheWayToTheBestPlatform) {
  ASSERT_TRUE(run.Until([&] { return !events.seen.empty(); }, 10.0));
  // Half a second beyond the idle limit, so that the hint is already out.
  run.Seconds(Coach::kIdleSeconds + 0.5);
  ASSERT_FALSE(Coach::Instance().Said().empty());
  EXPECT_EQ(Coach::Instance().Said().back().hint, CoachHint::Idle);
  EXPECT_EQ(Shown(), Coach::Instance().Said().back().text);
}

}  // namespace
}  // namespace tobbel
