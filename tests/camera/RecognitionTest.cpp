// The recognition replies through the body to the preview: boxes, the lock with the child's
// column, the actions by the camera's facing as moves, the loss of the player and its return,
// and the frame gate each reply opens or leaves shut.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/MoveEvents.h"
#include "app/MoveHub.h"
#include "camera/CameraPeer.h"
#include "camera/CameraScene.h"
#include "camera/SCamRect.h"
#include "platform/scene/Image.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using test::Box;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr const char* kMoves[] = {"ACTION_LEFT", "ACTION_RIGHT", "ACTION_UP", "ACTION_DOWN"};

// Drives the body's reply handlers directly, with no socket in between, and reads the outcome from
// four places: the event log, the move reader, the frame gate and the preview's markers. Each test
// gets a new scene with the gate already shut, so an open gate afterwards means that a reply
// opened it.
class RecognitionTest : public ::testing::Test {
 protected:
  RecognitionTest() {
    scene.Show();
    scene.fx.Frames(1);  // the markers watch the body from the view's start
    rec = scene.recognition;
    // A fixed container size turns the replies' fractions into known pixels: half the width is 960
    // and half the height is 540.
    scene.view->Find("can")->GetComponent<LayoutRect>()->SetSize({1920.0F, 1080.0F});
    Owe();
  }
  // A frame is out: the gate waits for its answer.
  void Owe() { scene.Gate().Sent(scene.fx.engine.Time().Time()); }
  // Tells something only after Owe() has shut the gate; a test that checks a second reply must
  // call Owe() again first.
  [[nodiscard]] bool Answered() const { return scene.Gate().IsOpen(); }
  // The moves pushed since the last call, by their event names.
  std::vector<std::string> Moves() {
    std::vector<std::string> out;
    for (const MoveHub::Entry& m : moves.Take())
      out.emplace_back(MoveEvents::NameOf(m.move));
    return out;
  }
  [[nodiscard]] PlayerBody& Body() const { return scene.Body(); }
  // A find reply is a single value holding the records of all boxes. With no boxes it is still one
  // value, an empty set of records, not an empty list.
  static SocketValueList Find(std::vector<SocketValueList> boxes) {
    return {SocketValue::Records(std::move(boxes))};
  }
  // A lock reply puts the flag before the boxes: 1 for locked, 0 for not yet.
  static SocketValueList Lock(int flag, std::vector<SocketValueList> boxes) {
    return {flag, SocketValue::Records(std::move(boxes))};
  }
  // An action reply is flat, with the four box edges and then the code and no records around them.
  // Code -1 means no action, and a box of four -1 edges means the player is lost.
  static SocketValueList Action(float x1, float y1, float x2, float y2, int code) {
    return {x1, y1, x2, y2, code};
  }
  // The guide's change to the lock phase, which a lock reply waits for.
  void EnterLock() {
    EventData lock(ENUM_EVENT::RECOGNITION_STATE_CHANGE);
    lock.Data = static_cast<int>(BodyPhase::Lock);
    EventRegister::Dispatch(lock);
    // The dispatch above lands in this log too, since it listens for RECOGNITION_STATE_CHANGE.
    // Clearing lets a test compare exactly what its own replies post.
    events.seen.clear();
  }
  // Gives each event as its name, followed by a space and its number only if it carried one:
  // "PLAYER_BIND_POS 1", but plain "VIEW_INFO_SHOW". The order is the order of posting, which the
  // lock tests rely on.
  [[nodiscard]] std::vector<std::string> Seen() const {
    std::vector<std::string> out;
    for (const test::SeenEvent& e : events.seen)
      out.push_back(e.name + (e.data ? " " + std::to_string(*e.data) : ""));
    return out;
  }
  // Counts the markers switched on themselves. Hidden markers stay in the list for reuse, so the
  // list's size says nothing about what is drawn.
  [[nodiscard]] int Visible() const {
    int n = 0;
    for (const Handle<Node>& m : rec->Markers())
      n += m && m->ActiveSelf() ? 1 : 0;
    return n;
  }
  // The sprite path carries both the size and the colour of a marker. at() throws when there is no
  // such marker, so a missing one fails the test instead of reading past the end.
  [[nodiscard]] std::string Frame(std::size_t i) const {
    return rec->Markers().at(i)->GetComponent<Image>()->Sprite();
  }

  // Declared before the scene, so it is there while the scene is built and is destroyed after it.
  test::LogCapture logs;
  test::CameraScene scene;
  Recognition* rec = nullptr;
  test::EventLog events{{ENUM_EVENT::RECOGNITION_RESULT, ENUM_EVENT::RECOGNITION_STATE_CHANGE,
                         ENUM_EVENT::PLAYER_BIND_POS, ENUM_EVENT::VIEW_INFO_SHOW}};
  MoveReader moves{MoveHub::Shared()};
};

TEST_F(RecognitionTest, AFindReplyDrawsOrangeBoxesAndWithNoneHidesThem) {
  Body().OnFindPlayer(Find({Box(0.1F, 0.1F, 0.3F, 0.9F), Box(0.6F, 0.2F, 0.8F, 0.9F)}));
  EXPECT_THAT(Seen(), ElementsAre("RECOGNITION_RESULT 1"));
  EXPECT_TRUE(Answered());
  EXPECT_EQ(Visible(), 2);
  EXPECT_EQ(Frame(0), "Screens/Camera/rect_big_orange");
  events.seen.clear();
  // The first reply opened the gate; without shutting it again the check below would pass on that
  // earlier answer.
  Owe();
  // An empty find posts no result but must still open the gate, or no further picture would be
  // sent to look for a child.
  Body().OnFindPlayer(Find({}));
  EXPECT_THAT(Seen(), IsEmpty());
  EXPECT_TRUE(Answered());
  EXPECT_EQ(Visible(), 0);
}

TEST_F(RecognitionTest, ALockPostsTheResultBeforeTheSideStartsTheLevelAndAsksForNoFrame) {
  EnterLock();
  // The first box decides the side: its centre is (0.1 + 0.3) / 2 = 0.2, in the left third, which
  // gives 1. The second box, centred on 0.6, would give 0.
  Body().OnLockPlayer(Lock(1, {Box(0.1F, 0.2F, 0.3F, 0.9F), Box(0.5F, 0.2F, 0.7F, 0.9F)}));
  EXPECT_THAT(Seen(), ElementsAre("VIEW_INFO_SHOW", "RECOGNITION_RESULT 2", "PLAYER_BIND_POS 1"));
  EXPECT_FALSE(Answered()) << "the lock's showing lets the next frame go";
  // The two trailing spaces are two empty fields after the event's ID, as UsageEvents() puts a
  // space before every field but the first.
  EXPECT_THAT(test::CameraScene::UsageEvents(), ElementsAre("LOGE_LOGIN  "));
  EXPECT_THAT(logs.debug, Contains("绑定成功"));
  EXPECT_THAT(scene.Sounds(), Contains("yx_playerconfirm"));
  EXPECT_EQ(Visible(), 2);
  EXPECT_EQ(Frame(0), "Screens/Camera/rect_big_green");
}

// The lock itself doesn't depend on a box: the level start and the result are still posted, and
// only the side, which needs a box's centre, is left out.
TEST_F(RecognitionTest, ALockWithoutBoxesPostsNoSideAndDrawsNothing) {
  EnterLock();
  Body().OnLockPlayer(Lock(1, {}));
  EXPECT_THAT(Seen(), ElementsAre("VIEW_INFO_SHOW", "RECOGNITION_RESULT 2"));
  EXPECT_EQ(Visible(), 0);
}

TEST_F(RecognitionTest, NotLockedYetDrawsOrangeAndAsksForTheNextFrame) {
  EnterLock();
  // Flag 0 keeps the search going, so unlike a real lock this reply opens the gate itself and
  // posts no event.
  Body().OnLockPlayer(Lock(0, {Box(0.1F, 0.2F, 0.3F, 0.9F)}));
  EXPECT_THAT(Seen(), IsEmpty());
  EXPECT_TRUE(Answered());
  EXPECT_EQ(Frame(0), "Screens/Camera/rect_big_orange");
  EXPECT_THAT(scene.Sounds(), IsEmpty());
}

// A service that keeps saying "locked" (one every few milliseconds in the probe) or sends lock
// replies before the guide asked for one: the level starts once, and one line tells of it.
TEST_F(RecognitionTest, LockRepliesOutsideTheLockPhaseAreLoggedOnceAndIgnored) {
  const std::string stray = "lock reply outside the lock phase: ignored";
  Body().OnLockPlayer(Lock(1, {Box(0.1F, 0.2F, 0.3F, 0.9F)}));
  // Both flags count as stray before the lock phase, and the second reply adds no second line.
  Body().OnLockPlayer(Lock(0, {Box(0.1F, 0.2F, 0.3F, 0.9F)}));
  EXPECT_THAT(Seen(), IsEmpty()) << "before the lock phase";
  EXPECT_EQ(std::count(logs.errors.begin(), logs.errors.end(), stray), 1);

  EnterLock();
  Body().OnLockPlayer(Lock(1, {Box(0.1F, 0.2F, 0.3F, 0.9F)}));
  for (int i = 0; i < 200; ++i) {
    // The flag alternates between 0 and 1, so neither kind of late reply may start a level, post a
    // result or open the gate.
    Body().OnLockPlayer(Lock(i % 2, {Box(0.5F, 0.2F, 0.7F, 0.9F)}));
  }
  EXPECT_EQ(events.Named(ENUM_EVENT::VIEW_INFO_SHOW).size(), 1U) << "one level start";
  EXPECT_EQ(events.Named(ENUM_EVENT::RECOGNITION_RESULT).size(), 1U);
  EXPECT_FALSE(Answered()) << "no stray or repeated lock lets a frame go";
  EXPECT_THAT(test::CameraScene::UsageEvents(), ElementsAre("LOGE_LOGIN  "));
  // The line is held to one for each stretch outside the lock phase: one for the two early
  // replies, one for the 200 after the lock. Entering the phase in between makes it due again.
  EXPECT_EQ(std::count(logs.errors.begin(), logs.errors.end(), stray), 2)
      << "once more for the play after the lock";
}

// Left and right swap with the camera's facing, while up and down don't. A code without a move,
// such as 20005 or 0, is still logged, drawn and answered like the others.
TEST_F(RecognitionTest, ActionsMapByTheCameraFacing) {
  struct Case {
    int code;
    bool front;
    const char* move;  // nullptr: none
  };
  const std::vector<Case> cases = {
      {20001, true, "ACTION_RIGHT"}, {20001, false, "ACTION_LEFT"},
      {20002, true, "ACTION_LEFT"},  {20002, false, "ACTION_RIGHT"},
      {20003, true, "ACTION_UP"},    {20003, false, "ACTION_UP"},
      {20004, true, "ACTION_DOWN"},  {20004, false, "ACTION_DOWN"},
      {20005, true, nullptr},        {0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.front ? " front" : " back"));
    Body().SetFrontFacing(c.front);
    // Each case expects exactly one usage event, so the one from the case before has to go.
    DataLogManagerForCore::Ins().ListTask.clear();
    Owe();
    Body().OnActionPlayer(Action(0.4F, 0.1F, 0.6F, 0.9F, c.code));
    if (c.move != nullptr) {
      EXPECT_THAT(Moves(), ElementsAre(c.move));
    } else {
      EXPECT_THAT(Moves(), IsEmpty());
    }
    EXPECT_TRUE(Answered());
    EXPECT_THAT(test::CameraScene::UsageEvents(),
                ElementsAre("LOGE_ACTION " + std::to_string(c.code) + " "));
    EXPECT_THAT(logs.debug, Contains("触发动作：" + std::to_string(c.code)));
    EXPECT_EQ(Visible(), 1);
    EXPECT_EQ(Frame(0), "Screens/Camera/rect_small_green");
  }
}

TEST_F(RecognitionTest, NoActionOnlyLetsTheNextFrameGoAndLogsNothing) {
  // Code -1 with a real box is the ordinary reply while the child stands still, so it must leave
  // no trace in the moves or the usage log.
  Body().OnActionPlayer(Action(0.4F, 0.1F, 0.6F, 0.9F, -1));
  EXPECT_THAT(Seen(), IsEmpty());
  EXPECT_THAT(Moves(), IsEmpty());
  EXPECT_TRUE(Answered());
  EXPECT_THAT(test::CameraScene::UsageEvents(), IsEmpty());
  for (const std::string& l : logs.debug)
    EXPECT_EQ(l.find("触发动作"), std::string::npos) << l;
}

TEST_F(RecognitionTest, TheLostBoxGoesBackToTheLockPhaseAndItsLastMoveStillCounts) {
  // The player is seen first, so the next reply is a loss and there is a box to take away.
  Body().OnActionPlayer(Action(0.4F, 0.1F, 0.6F, 0.9F, -1));
  Owe();
  Body().OnActionPlayer(Action(-1.0F, -1.0F, -1.0F, -1.0F, 20003));
  EXPECT_THAT(Moves(), ElementsAre("ACTION_UP"));
  EXPECT_TRUE(Answered());
  // The order shows that the loss is handled before the action that came in the same reply.
  EXPECT_THAT(test::CameraScene::UsageEvents(),
              ElementsAre("LOGE_EXCEPTION  open", "LOGE_ACTION 20003 "));
  EXPECT_THAT(scene.Sounds(), ElementsAre("yx_playermiss", "yy_noplayertips1"));
  EXPECT_TRUE(Body().Phase() == BodyPhase::Lock);
  EXPECT_EQ(Visible(), 0) << "no box for a lost player";
  // The tip is read only after a frame has run, to give the preview its step after the change of
  // phase.
  scene.fx.Frames(1);
  EXPECT_EQ(scene.Tip(), CameraControl::kTipWave) << "the preview asks for the wave again";
}

TEST_F(RecognitionTest, AfterALossChildrenSeenAgainGetOneTipAndTheLockResumesWithoutAStart) {
  EnterLock();
  Body().OnLockPlayer(Lock(1, {Box(0.4F, 0.1F, 0.6F, 0.9F)}));
  ASSERT_EQ(events.Named(ENUM_EVENT::VIEW_INFO_SHOW).size(), 1U);
  Body().OnActionPlayer(Action(-1.0F, -1.0F, -1.0F, -1.0F, -1));
  scene.audio.ClearRecords();
  // This drops the first loss's "open" event, so the single "open" in the last check belongs to
  // the second loss.
  DataLogManagerForCore::Ins().ListTask.clear();

  // An empty reply must not use up the tip, which is due when the first box appears after the
  // loss.
  Body().OnLockPlayer(Lock(0, {}));
  EXPECT_THAT(scene.Sounds(), IsEmpty()) << "nobody seen: no tip yet";
  Body().OnLockPlayer(Lock(0, {Box(0.1F, 0.1F, 0.2F, 0.9F)}));
  EXPECT_THAT(scene.Sounds(), ElementsAre("yy_noplayertips2"));
  Body().OnLockPlayer(Lock(0, {Box(0.1F, 0.1F, 0.2F, 0.9F)}));
  EXPECT_THAT(scene.Sounds(), ElementsAre("yy_noplayertips2")) << "once per loss";

  // Lost again before the lock: the tip is due again.
  Body().OnActionPlayer(Action(-1.0F, -1.0F, -1.0F, -1.0F, -1));
  scene.audio.ClearRecords();
  Body().OnLockPlayer(Lock(0, {Box(0.1F, 0.1F, 0.2F, 0.9F)}));
  EXPECT_THAT(scene.Sounds(), ElementsAre("yy_noplayertips2"));
  scene.audio.ClearRecords();
  events.seen.clear();
  // The box's centre is 0.8, in the right third, hence side -1. The level is already running, so
  // this lock closes the loss and moves the hero's column without another VIEW_INFO_SHOW.
  Body().OnLockPlayer(Lock(1, {Box(0.7F, 0.1F, 0.9F, 0.9F)}));
  EXPECT_FALSE(Body().IsLost());
  EXPECT_THAT(Seen(), ElementsAre("RECOGNITION_RESULT 2", "PLAYER_BIND_POS -1")) << "no new start";
  EXPECT_THAT(test::CameraScene::UsageEvents(),
              ElementsAre("LOGE_EXCEPTION  open", "LOGE_EXCEPTION  close", "LOGE_LOGIN  "));
}

TEST_F(RecognitionTest, MarkersSitOnTheBoxesOfTheContainer) {
  struct Case {
    SocketValueList box;
    LayoutRect::Vec2 size;
    LayoutRect::Vec2 at;
  };
  const std::vector<Case> cases = {
      {Box(0.25F, 0.25F, 0.75F, 0.75F), {960.0F, 540.0F}, {0.0F, 0.0F}},
      {Box(0.0F, 0.0F, 0.5F, 0.5F), {960.0F, 540.0F}, {-480.0F, 270.0F}},
      {Box(0.5F, 0.5F, 1.0F, 1.0F), {960.0F, 540.0F}, {480.0F, -270.0F}},
      {Box(0.0F, 0.0F, 1.0F, 1.0F), {1920.0F, 1080.0F}, {0.0F, 0.0F}},
  };
  for (const Case& c : cases) {
    Body().OnFindPlayer(Find({c.box}));
    const LayoutRect* marker = rec->Markers().at(0)->GetComponent<LayoutRect>();
    EXPECT_EQ(marker->Size(), c.size);
    EXPECT_EQ(marker->AnchoredPosition(), c.at);
    EXPECT_EQ(rec->Markers().at(0)->Parent(), scene.view->Find("can/raw"));
  }
}

TEST_F(RecognitionTest, EightMarkersThenOneBoxHidesFiveAndComplains) {
  std::vector<SocketValueList> eight(8, Box(0.1F, 0.1F, 0.2F, 0.2F));
  Body().OnFindPlayer(Find(eight));
  EXPECT_EQ(Visible(), 8);
  EXPECT_THAT(logs.errors, Contains("rect error length: 8"));
  Body().OnFindPlayer(Find({Box(0.1F, 0.1F, 0.2F, 0.2F)}));
  EXPECT_THAT(logs.errors, Contains("rect error: 8"));
  // One call hides at most five markers, starting after those in use: marker 0 shows the box, 1 to
  // 5 go dark, and 6 and 7 stay on from the reply before.
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(rec->Markers()[i]->ActiveSelf(), i == 0 || i >= 6) << "marker " << i;
}

// The number of markers is capped whatever the reply's length, while the error line still reports
// the full 5000.
TEST_F(RecognitionTest, AFloodOfBoxesMakesNoMoreThanTheMarkerLimit) {
  std::vector<SocketValueList> many(5000, Box(0.1F, 0.1F, 0.2F, 0.2F));
  Body().OnFindPlayer(Find(many));
  EXPECT_EQ(rec->Markers().size(), Recognition::kMaxMarkers);
  EXPECT_THAT(logs.errors, Contains("rect error length: 5000"));
  Body().OnFindPlayer(Find({}));
  EXPECT_EQ(Visible(), static_cast<int>(Recognition::kMaxMarkers) - 5) << "five hidden per call";
}

TEST_F(RecognitionTest, TheChildsThirdOfThePictureGivesTheHeroColumn) {
  struct Case {
    float x1, x2;
    int side;
  };
  const float third = 1.0F / 3.0F;
  const float twoThirds = 2.0F / 3.0F;
  // The sides run against the picture: left third 1, middle 0, right third -1. Both borders belong
  // to the middle, so a centre of exactly one third or two thirds gives 0.
  const std::vector<Case> cases = {
      {0.1F, 0.3F, 1},           {0.4F, 0.6F, 0}, {0.7F, 0.9F, -1}, {third, third, 0},
      {twoThirds, twoThirds, 0}, {0.0F, 0.0F, 1}, {1.0F, 1.0F, -1},
  };
  for (const Case& c : cases) {
    const float centre = (c.x1 + c.x2) * 0.5F;
    // The rule is checked on its own first, then below through whole lock replies.
    EXPECT_EQ(LockReply::SideOf(centre), c.side) << "centre " << centre;
  }
  Body().SetFirstLockHook({});  // no level is built for each case
  for (const Case& c : cases) {
    // Every case needs the lock phase again, since the lock before it ended that phase and a
    // further reply would be ignored. It also empties the log, so exactly one side is expected.
    EnterLock();
    Body().OnLockPlayer(Lock(1, {Box(c.x1, 0.1F, c.x2, 0.9F)}));
    const std::vector<test::SeenEvent> side = events.Named(ENUM_EVENT::PLAYER_BIND_POS);
    ASSERT_EQ(side.size(), 1U);
    EXPECT_EQ(side[0].data, c.side) << c.x1 << ".." << c.x2;
  }
}

TEST(SCamRectTest, SizeAndColourPickTheFrame) {
  // The scene comes first because it sets the resource root and registers the components that the
  // template needs.
  test::CameraScene scene;
  Node* marker = TemplateLoader::Shared().Instantiate("Screens/CamRect", scene.canvas);
  auto* rect = marker->GetComponent<SCamRect>();
  const auto* image = marker->GetComponent<Image>();
  struct Case {
    bool big;
    const char* color;
    const char* sprite;
  };
  // "red" has no frame of its own here and gets the orange one.
  for (const Case& c : std::vector<Case>{{true, "green", "Screens/Camera/rect_big_green"},
                                         {true, "orange", "Screens/Camera/rect_big_orange"},
                                         {true, "red", "Screens/Camera/rect_big_orange"},
                                         {false, "green", "Screens/Camera/rect_small_green"},
                                         {false, "orange", "Screens/Camera/rect_small_orange"}}) {
    rect->SetRect(c.big, c.color);
    EXPECT_EQ(image->Sprite(), c.sprite);
  }
}

TEST(RecognitionPumpTest, RepliesFromThePeerReachTheHandlersInThePump) {
  test::CameraScene scene;
  test::CameraPeer peer;
  test::EventLog events{{ENUM_EVENT::RECOGNITION_RESULT}};
  scene.Show();
  ASSERT_TRUE(peer.Connect(scene));
  // Shuts the gate by hand, as no picture was sent, so that finding it open at the end proves the
  // reply was handled.
  scene.Gate().Sent(0.0);
  // Code 102 carries a find reply. It goes through the real codec and socket, and the pump
  // behaviour hands it on during a frame.
  peer.Reply(102, {SocketValue::Records{Box(0.2F, 0.2F, 0.4F, 0.9F)}});
  EXPECT_TRUE(scene.AfterReply([&] { return events.seen.size() == 1; }));
  EXPECT_EQ(events.seen[0].data, 1);
  EXPECT_TRUE(scene.Gate().IsOpen());
}

// A hostile service that keeps answering "locked" in play, over the link: the level starts once.
TEST(RecognitionPumpTest, LockRepliesInPlayFromThePeerStartTheLevelOnce) {
  test::CameraScene scene;
  test::CameraPeer peer("127.22.5.1");
  test::EventLog events{{ENUM_EVENT::VIEW_INFO_SHOW, ENUM_EVENT::RECOGNITION_RESULT}};
  test::LogCapture logs;
  scene.Show();
  scene.fx.Frames(1);
  ASSERT_TRUE(peer.Connect(scene));
  // The change of phase is dispatched by hand, as the guide doesn't run here; without it the first
  // lock would be ignored as stray.
  EventData lock(ENUM_EVENT::RECOGNITION_STATE_CHANGE);
  lock.Data = static_cast<int>(BodyPhase::Lock);
  EventRegister::Dispatch(lock);
  const SocketValueList locked{1, SocketValue::Records{Box(0.4F, 0.1F, 0.6F, 0.9F)}};
  peer.Reply(104, locked);
  // The first lock must be handled before the bursts start, so that every later one arrives in
  // play.
  ASSERT_TRUE(scene.Until([&] { return !events.Named(ENUM_EVENT::VIEW_INFO_SHOW).empty(); }));
  // In play now; the service goes on saying "locked", a few replies a frame. Each burst is on
  // the link before the frame runs: more than ten waiting would be dropped as stale.
  const auto waiting = [] { return SocketManager::Ins().Client()->PackageQuene.Count(); };
  for (int burst = 0; burst < 60; ++burst) {
    for (int i = 0; i < 5; ++i)
      peer.Reply(104, locked);
    // Waiting for all five before stepping puts the whole burst into one frame, and the check
    // after it proves that the frame emptied the queue. Over 60 bursts that makes 300 late locks.
    ASSERT_TRUE(scene.UntilQueued(5));
    scene.fx.Frames(1);
    ASSERT_EQ(waiting(), 0U);
  }
  // A find reply last: once it is handled, every lock reply before it has been too.
  peer.Reply(102, {SocketValue::Records{Box(0.4F, 0.1F, 0.6F, 0.9F)}});
  // Counts results by their number: 1 comes from a find, 2 from a lock.
  const auto results = [&](int data) {
    const auto seen = events.Named(ENUM_EVENT::RECOGNITION_RESULT);
    return std::count_if(seen.begin(), seen.end(), [&](const auto& e) { return e.data == data; });
  };
  ASSERT_TRUE(scene.AfterReply([&] { return results(1) == 1; }));
  EXPECT_EQ(events.Named(ENUM_EVENT::VIEW_INFO_SHOW).size(), 1U) << "one level start";
  EXPECT_EQ(results(2), 1) << "one lock";
  // One line covers all 300 replies. No stray lock came before the lock phase here, so there is no
  // earlier line to add.
  EXPECT_EQ(std::count(logs.errors.begin(), logs.errors.end(),
                       std::string("lock reply outside the lock phase: ignored")),
            1);
}

}  // namespace
}  // namespace tobbel
