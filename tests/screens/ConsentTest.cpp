// The privacy gate and the consent screen: nothing of the usage log leaves the device before
// agreement; agreement is kept; the menu, the documents and the dialog under the remote.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "platform/audio/AudioBackendScope.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "screens/ViewPrivacyProtocol.h"
#include "screens/ViewTipsBottom.h"
#include "support/ClickPointer.h"
#include "support/LogCapture.h"
#include "support/ProgramGame.h"
#include "support/RoadScene.h"
#include "support/ScreenParts.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using Mode = ViewPrivacyProtocol::Mode;

// The arrow keys a test holds down, besides the presses of PressedKeys.
class HeldKeys : public InputBackend {
 public:
  // Keys that go down in the next poll alone. Poll empties the list, so one Press is one key press
  // however many frames follow.
  std::vector<Key> down;
  // Keys reported as held in every poll until the test empties the list itself; Poll leaves it as
  // it is.
  std::vector<Key> held;
  // Fingers on the screen, without a position. The count stays from frame to frame until the test
  // changes it.
  int touches = 0;
  std::optional<PointerFrame> pointer;  // for one frame; a press is a finger down in it
  // Turns what the test has set into one frame's input. Presses and the pointer are used up here,
  // while held keys and touches last, so a test that sets those has to take them back.
  void Poll(double, InputFrame& frame) override {
    for (Key k : down)
      frame.pressed.set(static_cast<size_t>(k));
    for (Key k : held)
      frame.held.set(static_cast<size_t>(k));
    frame.touchCount = touches;
    if (pointer) {
      frame.pointer = *pointer;
      // A pointer press counts as a finger down, but never lowers a count the test has set: with
      // touches 0 the frame says 1, with touches 2 it stays 2.
      if (pointer->pressed) frame.touchCount = std::max(frame.touchCount, 1);
    }
    // Without this the same click or wheel turn would come again in the next frame.
    pointer.reset();
    down.clear();
  }
};

class ConsentTest : public ::testing::Test {
 protected:
  ConsentTest() {
    road.fx.engine.GetInput().SetBackend(&input);
    road.fx.engine.HitTest().SetPictureSizes(test::ClickPointer::SvgSizes(TOBBEL_RESOURCES_DIR));
    // The version check's answer is in place before a test body runs its first frame, so Screen()
    // can wait for the road to get past the check.
    road.versionServer.Respond(StartFlow::kVersionPath, 200,
                               R"({"updateCode":"10000","ipAddress":"10.1.2.3"})");
  }
  // input is declared after road and so is destroyed before it. The engine has to let go of the
  // backend here, or it would be left with a pointer to a dead object.
  ~ConsentTest() override { road.fx.engine.GetInput().SetBackend(nullptr); }

  void Press(Key key) {
    input.down.push_back(key);
    road.Frame();
  }
  void Point(const PointerFrame& pointer) {
    input.pointer = pointer;
    road.Frame();
  }
  void Hover(const Toggle* toggle) { Point(test::ClickPointer::Hover(toggle->GetNode())); }
  void Click(const Toggle* toggle) { Point(test::ClickPointer::Click(toggle->GetNode())); }
  // Turns the wheel with the pointer at reference (0, 0), which lies on the page of an open
  // document. Positive notches go on down the document, negative ones back towards its top.
  void Wheel(int notches) {
    PointerFrame p = test::ClickPointer::AtReference(0.0F, 0.0F);
    p.wheel = notches;
    Point(p);
  }
  // Runs frames until the consent screen is active and gives nullptr if it never is, so callers
  // assert on the result before they use it.
  ViewPrivacyProtocol* Screen() {
    if (!road.Until([&] { return road.Active("Canvas/ViewPrivacyProtocol"); })) return nullptr;
    return road.screens->Screen<ViewPrivacyProtocol>(UIManager::kViewPrivacyProtocol);
  }
  // The usage records the log server received, by "eventId" (the visit record as "visite").
  [[nodiscard]] std::vector<std::string> Posted() const {
    std::vector<std::string> out;
    for (const auto& request : road.logServer.Requests()) {
      // Parsing does not throw: a body that is not JSON gives a discarded value, which is no
      // object and is passed over below.
      const auto record = nlohmann::json::parse(request.body, nullptr, false);
      if (!record.is_object()) continue;
      // Any other record becomes "eventId:info". One without info keeps its colon, as in
      // "LOGE_START:".
      out.push_back(record.value("log_type", "") == "visite"
                        ? "visite"
                        : record.value("eventId", "") + ":" + record.value("info", ""));
    }
    return out;
  }
  // The records still waiting on the device, written the same way as Posted() writes those that
  // arrived, so that both can be checked against the same strings.
  [[nodiscard]] static std::vector<std::string> Queued() {
    std::vector<std::string> out;
    for (const SendTaskForCore& task : DataLogManagerForCore::Ins().ListTask) {
      if (task.msm == DATALOG_MSM_FOR_CORE::APP_VISIT) {
        out.push_back("visite");
      } else {
        // The event's name is the first parameter and has to be there; its info is the third and
        // may be absent, which leaves nothing after the colon.
        out.push_back(task.para[0].Text() + ":" +
                      (task.para.size() > 2 ? task.para[2].Text() : ""));
      }
    }
    return out;
  }
  // The node name of the first menu toggle that is on, or an empty string if none is. The dialog's
  // own two toggles are not looked at, so this still tells the menu's choice while the dialog is
  // open.
  [[nodiscard]] static std::string Selected(ViewPrivacyProtocol& s) {
    const test::PrivacyScreenParts p(s);
    for (const auto* t :
         {p.Item0Tog.Get(), p.Item1Tog.Get(), p.AgreeTog.Get(), p.NotAgreeTog.Get()}) {
      if (t != nullptr && t->IsOn()) return t->GetNode().Name();
    }
    return "";
  }

  // Declared before road, so it is there before the road is built and outlives it.
  test::LogCapture logs;
  test::RoadScene road;
  HeldKeys input;
};

TEST_F(ConsentTest, NothingIsSentBeforeAgreementThenTheQueueGoesInOrderAndLoadingOpens) {
  ViewPrivacyProtocol* screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_THAT(Queued(), ElementsAre("visite", "LOGE_START:", "LOGE_PREVACY:open"));
  // Gives a record that slipped past the gate twenty frames to show up at the log server.
  for (int i = 0; i < 20; ++i)
    road.Frame();
  EXPECT_EQ(road.logServer.RequestCount(), 0U);
  EXPECT_FALSE(road.Active("Canvas/ViewLoading"));

  Press(Key::Return);  // agree is selected when the screen opens
  EXPECT_EQ(PersistentStore::Shared().GetInt(ViewPrivacyProtocol::kStoreKey), 1);
  // A second store opened on the same folder reads the file, not the shared store's memory, so
  // this shows the consent has reached the disk.
  EXPECT_EQ(PersistentStore(road.store.Dir()).GetInt("privacy"), 1) << "saved at once";
  EXPECT_TRUE(road.Active("Canvas/ViewLoading"));
  // Four requests: the three records that were waiting and the agreement's own, which has to come
  // last.
  ASSERT_TRUE(road.Until([&] { return road.logServer.RequestCount() >= 4; }));
  EXPECT_THAT(Posted(),
              ElementsAre("visite", "LOGE_START:", "LOGE_PREVACY:open", "LOGE_PREVACY:agree"));
  road.Frame();
  EXPECT_EQ(road.Find("Canvas/ViewPrivacyProtocol"), nullptr);
}

// A full disk (the store's temporary file on /dev/full) is said once on the bottom tip line: the
// consent's save and a later win's both fail, the child is told once.
TEST_F(ConsentTest, AFullDiskIsSaidOnceOnTheTipLine) {
  ViewPrivacyProtocol* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // The store's temporary name now leads to /dev/full, where every write fails for want of space.
  // The link is made once the screen is up and before the key press that saves the consent.
  std::filesystem::create_symlink("/dev/full", road.store.Dir() / "store.json.tmp");
  ViewTipsBottom* tips = road.screens->TipsBottom();
  ASSERT_NE(tips, nullptr);
  Press(Key::Return);
  EXPECT_TRUE(PersistentStore::Shared().DiskFull());
  road.Frame();
  EXPECT_TRUE(tips->GetNode().ActiveSelf());
  EXPECT_EQ(tips->Label()->Value(), UIManager::kTipDiskFull);
  EXPECT_THAT(logs.errors, ::testing::Contains(::testing::HasSubstr("No space left on device")));

  // The tip's whole time at 60 frames a second, and half a second more.
  const int frames = static_cast<int>(UIManager::kTipDiskFullSeconds * 60.0) + 30;
  for (int i = 0; i < frames; ++i)
    road.Frame();
  EXPECT_FALSE(tips->GetNode().ActiveSelf()) << "the tip goes after a while";
  // create_symlink throws if the name is taken, so this line also needs the failed save to have
  // removed its temporary file, the first link.
  std::filesystem::create_symlink("/dev/full", road.store.Dir() / "store.json.tmp");
  test::Game().SaveData();
  EXPECT_TRUE(PersistentStore::Shared().DiskFull());
  road.Frame();
  EXPECT_FALSE(tips->GetNode().ActiveSelf()) << "said once a session";
}

TEST_F(ConsentTest, WithConsentStoredTheScreenIsNeverShownAndTheQueueGoesAfterTheCheck) {
  // Stored before the first frame runs, so the start flow finds the consent when it comes to the
  // gate.
  PersistentStore::Shared().SetInt("privacy", 1);
  ASSERT_TRUE(road.Until([&] { return road.logServer.RequestCount() >= 2; }));
  EXPECT_EQ(road.versionServer.RequestCount(), 1U);
  // No LOGE_PREVACY record is among them, since the screen that makes those never opened.
  EXPECT_THAT(Posted(), ElementsAre("visite", "LOGE_START:"));
  EXPECT_TRUE(road.Active("Canvas/ViewLoading"));
  road.Frame();
  EXPECT_EQ(road.Find("Canvas/ViewPrivacyProtocol"), nullptr);
}

// Only the 1 the screen stores is consent: an edited store's other values ask again.
class ConsentValueTest : public ConsentTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsentValueTest, AnythingButOneUnderThePrivacyKeyAsks) {
  std::filesystem::create_directories(road.store.Dir());
  // Written straight into the file, because SetInt could not store a string, a boolean or a list.
  // Open then has to read the file for the shared store to know of it.
  std::ofstream(road.store.Dir() / PersistentStore::kFileName)
      << "{\"privacy\": " << GetParam() << "}";
  ASSERT_TRUE(PersistentStore::Shared().Open(road.store.Dir()));
  // The key has to have been read, or the screen would come up merely because nothing was stored
  // and the case would prove nothing.
  ASSERT_TRUE(PersistentStore::Shared().HasKey("privacy"));
  EXPECT_NE(Screen(), nullptr) << GetParam();
  EXPECT_EQ(road.logServer.RequestCount(), 0U) << GetParam();
}

// Each value could pass for 1 under a careless reading, or is a plain other number. 4294967297 is
// 2^32 + 1 and -4294967295 is 1 - 2^32, so both become 1 when cut to 32 bits; 1.0, "1", true and
// [1] are a 1 of another type.
INSTANTIATE_TEST_SUITE_P(Stored, ConsentValueTest,
                         ::testing::Values("4294967297", "-4294967295", "2", "0", "1.0", "\"1\"",
                                           "true", "[1]"));

TEST_F(ConsentTest, DeclineThenQuitEndsTheAppAndNothingIsEverSent) {
  ViewPrivacyProtocol* screen = Screen();
  ASSERT_NE(screen, nullptr);
  Press(Key::Right);
  EXPECT_EQ(Selected(*screen), "notagree");
  Press(Key::Return);
  EXPECT_EQ(screen->CurrentMode(), Mode::Dialog);
  Press(Key::Left);  // back: the dialog closes, the menu is in force again with decline
  Press(Key::Return);
  EXPECT_EQ(screen->CurrentMode(), Mode::Menu);
  EXPECT_EQ(Selected(*screen), "notagree");
  EXPECT_FALSE(road.Quit());
  // Decline is still selected, so Return opens the dialog again; Right then moves to its quit
  // toggle and the last Return confirms it.
  Press(Key::Return);
  Press(Key::Right);
  Press(Key::Return);
  EXPECT_TRUE(road.Quit());
  for (int i = 0; i < 20; ++i)
    road.Frame();
  EXPECT_EQ(road.logServer.RequestCount(), 0U);
  // A refusal leaves no value behind, not even a 0, so the next start asks again.
  EXPECT_FALSE(PersistentStore::Shared().HasKey("privacy"));
}

TEST_F(ConsentTest, MenuMovesAsTheRemoteAsks) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  // The parts refer to the screen's own members, so they show its state after each key press
  // without being fetched again.
  const test::PrivacyScreenParts p(*s);
  const auto hand = [&] { return p.Hand->LocalPosition(); };
  EXPECT_EQ(hand(), ViewPrivacyProtocol::kHandAgree);
  Press(Key::Up);  // from agree: the second entry, not the first
  EXPECT_EQ(Selected(*s), "item1");
  EXPECT_EQ(hand(), ViewPrivacyProtocol::kHandItem1);
  // The selected entry's label grows from 32 to 40 and shrinks back when the selection moves on.
  // The two buttons have no such label, so with either of them selected both labels are at 32.
  EXPECT_EQ(p.Item1Label->FontSize(), 40);
  Press(Key::Up);
  EXPECT_EQ(Selected(*s), "item0");
  EXPECT_EQ(p.Item0Label->FontSize(), 40);
  EXPECT_EQ(p.Item1Label->FontSize(), 32);
  Press(Key::Right);  // on an entry: only the click
  EXPECT_EQ(Selected(*s), "item0");
  EXPECT_EQ(hand(), ViewPrivacyProtocol::kHandItem0);
  Press(Key::Down);
  Press(Key::Down);
  EXPECT_EQ(Selected(*s), "agree");
  EXPECT_EQ(p.Item1Label->FontSize(), 32);
  Press(Key::Right);
  EXPECT_EQ(Selected(*s), "notagree");
  EXPECT_EQ(hand(), ViewPrivacyProtocol::kHandDecline);
  Press(Key::Up);  // from decline too
  EXPECT_EQ(Selected(*s), "item1");
}

TEST_F(ConsentTest, DocumentsOpenAtTheTopScrollWithinTheirLengthAndEscapeClosesOnlyThem) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const test::PrivacyScreenParts p(*s);
  // Without anything to scroll, the check for stopping at the end would pass on a document that
  // never moved.
  ASSERT_GT(p.Item0MaxY, 0.0F) << "the agreement is longer than the view";
  Press(Key::Up);
  Press(Key::Up);
  Press(Key::Return);
  ASSERT_EQ(s->CurrentMode(), Mode::Document);
  EXPECT_EQ(p.ItemTitle->Value(), ViewPrivacyProtocol::kTitle0);
  EXPECT_TRUE(test::Game().IsLockBackBtn);
  const Node* content = p.ContentTrans.Get();
  // The key stays down over all the frames below: 30 frames at 10 units make the 300 expected.
  input.held = {Key::Down};
  for (int i = 0; i < 30; ++i)
    road.Frame();
  EXPECT_FLOAT_EQ(content->LocalPosition().y, 300.0F) << "10 units a frame";
  // With the 30 before, these frames could carry the content 6300 units, so the check holds as
  // long as the agreement has no more than that to scroll.
  for (int i = 0; i < 600; ++i)
    road.Frame();
  EXPECT_FLOAT_EQ(content->LocalPosition().y, p.Item0MaxY) << "stops at the end";
  // A key left in held would still be down when the document is opened again below, and would move
  // it off its top at once.
  input.held.clear();

  Press(Key::Escape);
  EXPECT_EQ(s->CurrentMode(), Mode::Menu);
  EXPECT_FALSE(road.Quit());
  EXPECT_TRUE(test::Game().IsLockBackBtn) << "the closing key does not reach quit";
  // The back button's lock outlasts the document by about a second; 1.1 s takes the road just past
  // it.
  road.fx.Seconds(1.1);
  EXPECT_FALSE(test::Game().IsLockBackBtn);

  Press(Key::Return);  // the same document again: at its top
  EXPECT_EQ(content->LocalPosition().y, 0.0F);
  // The target has to be reset along with the position, or the content would glide back to the old
  // place in the frames that follow.
  EXPECT_EQ(p.TarY, 0.0F);
}

TEST_F(ConsentTest, ADocumentShorterThanTheViewSitsAtItsMax) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const test::PrivacyScreenParts p(*s);
  // Writing through the parts changes the screen's own fields, which has to happen before the
  // document opens and takes its height from them.
  p.Item1Hight = 200.0F;
  // The max now lies below the top's 0, so the two limits are the wrong way round for a plain
  // clamp. The max has to win, even with Up held.
  p.Item1MaxY = -520.0F;
  Press(Key::Up);
  Press(Key::Return);
  ASSERT_EQ(s->CurrentMode(), Mode::Document);
  input.held = {Key::Up};
  road.Frame();
  EXPECT_FLOAT_EQ(p.ContentTrans->LocalPosition().y, -520.0F);
  EXPECT_EQ(p.ContentTrans->GetComponent<LayoutRect>()->Size().y, 200.0F);
}

TEST_F(ConsentTest, TapsActOnlyWithAFingerDownOnAToggleThatIsOn) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const test::PrivacyScreenParts p(*s);
  s->OnBtnPointClick(p.AgreeTog.Get());  // a remote's selection change: no finger
  road.Frame();
  EXPECT_TRUE(road.Active("Canvas/ViewPrivacyProtocol"));
  // The count reaches the engine only when a frame polls it, hence the frame before the tap. It
  // stays at 1 for the rest of the test, so every later tap has its finger.
  input.touches = 1;
  road.Frame();
  s->OnBtnPointClick(p.NotAgreeTog.Get());  // not on
  EXPECT_EQ(s->CurrentMode(), Mode::Menu);
  // Turns the decline toggle on, the other half of what a tap needs; the same call then opens the
  // dialog.
  Press(Key::Right);
  s->OnBtnPointClick(p.NotAgreeTog.Get());
  EXPECT_EQ(s->CurrentMode(), Mode::Dialog);
  // Taken at once, since a dialog that has just opened has this toggle on.
  s->OnBtnPointClick(p.OKTog.Get());
  EXPECT_EQ(s->CurrentMode(), Mode::Menu);
  Press(Key::Up);
  Press(Key::Return);
  ASSERT_EQ(s->CurrentMode(), Mode::Document);
  s->OnMaskClick();
  EXPECT_EQ(s->CurrentMode(), Mode::Menu);
}

TEST_F(ConsentTest, AClickAloneGivesTheConsent) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const test::PrivacyScreenParts p(*s);
  // One click in one frame does the whole work of selecting and confirming.
  Click(p.AgreeTog.Get());
  EXPECT_EQ(PersistentStore(road.store.Dir()).GetInt("privacy"), 1);
  EXPECT_TRUE(road.Active("Canvas/ViewLoading"));
  ASSERT_TRUE(road.Until([&] { return road.logServer.RequestCount() >= 4; }));
  EXPECT_THAT(Posted(),
              ElementsAre("visite", "LOGE_START:", "LOGE_PREVACY:open", "LOGE_PREVACY:agree"));
}

// The spoken prompt asks every 15 s from the menu, never while a document is open (it stops
// when one opens), and asks again once the reader is back.
TEST_F(ConsentTest, TheSpokenPromptKeepsQuietWhileADocumentIsRead) {
  RecordingAudioBackend audio;
  // Declared after audio, so the scope ends before the backend it refers to is destroyed.
  const AudioBackendScope audioScope(audio);
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const auto prompts = [&] {
    int plays = 0;
    for (const AudioRecord& r : audio.Records()) {
      if (r.action == AudioRecord::Action::Play && r.clip.ends_with("yy_privacy")) ++plays;
    }
    return plays;
  };
  // Prompts are due at 15 and 30 s, and the next at 45 s.
  road.fx.Seconds(31.0);
  ASSERT_EQ(prompts(), 2) << "every 15 s in the menu";
  // 31 + 13.5 = 44.5 s, half a second before the third prompt is due.
  road.fx.Seconds(13.5);  // a prompt is near: one at 45 s
  const test::PrivacyScreenParts p(*s);
  // Sets the toggles by hand and confirms, so that the document opens without any frame running
  // and the time stays at 44.5 s.
  p.AgreeTog->SetIsOn(false);
  p.Item0Tog->SetIsOn(true);
  s->ConfirmItem();
  ASSERT_EQ(s->CurrentMode(), ViewPrivacyProtocol::Mode::Document);
  // Up to 104.5 s: the prompts due at 45, 60, 75 and 90 s all fall within the reading and have to
  // be left out.
  road.fx.Seconds(60.0);
  EXPECT_EQ(prompts(), 2) << "a parent reading is not asked to read";
  s->BackPage();
  // Up to 116.5 s, past the beat at 105 s and short of the one at 120 s, so exactly one more
  // prompt is due.
  road.fx.Seconds(12.0);  // the 15 s beat goes on: one at 105 s
  EXPECT_EQ(prompts(), 3) << "asked again from the menu";
}

// The two documents' entries stand on the board's middle, and so does the pair of buttons; the
// hand points beside each, never over another.
TEST_F(ConsentTest, TheEntriesAndTheButtonsStandCentredOnTheBoard) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const test::PrivacyScreenParts p(*s);
  const Node* board = s->GetNode().Find("board");
  ASSERT_NE(board, nullptr);
  // Position() is used for the board and the toggles alike, since local positions count from each
  // node's own parent and could not be compared.
  const float middle = board->Position().x;
  EXPECT_FLOAT_EQ(p.Item0Tog->GetNode().Position().x, middle);
  EXPECT_FLOAT_EQ(p.Item1Tog->GetNode().Position().x, middle);
  EXPECT_FLOAT_EQ(
      (p.AgreeTog->GetNode().Position().x + p.NotAgreeTog->GetNode().Position().x) / 2.0F, middle);
  // Each hand stands right of its own entry or button, by the same distance for all of them.
  EXPECT_FLOAT_EQ(ViewPrivacyProtocol::kHandItem0.x - p.Item0Tog->GetNode().LocalPosition().x,
                  ViewPrivacyProtocol::kHandItem1.x - p.Item1Tog->GetNode().LocalPosition().x);
  EXPECT_FLOAT_EQ(ViewPrivacyProtocol::kHandAgree.x - p.AgreeTog->GetNode().LocalPosition().x,
                  ViewPrivacyProtocol::kHandDecline.x - p.NotAgreeTog->GetNode().LocalPosition().x);
}

TEST_F(ConsentTest, HoveringSelectsAsTheArrowKeysDoWithTheHandAndTheLabelSizes) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const test::PrivacyScreenParts p(*s);
  const auto hand = [&] { return p.Hand->LocalPosition(); };
  struct Step {
    const Toggle* hovered;
    const char* selected;
    Vector3 hand;
    int firstLabel;
    int secondLabel;
  };
  // The screen opens with agree selected, so the first step is already a change. The second entry
  // comes twice, reached once from the first entry and once from a button, and it is the last step
  // so that the Down key below starts from it.
  const Step steps[] = {
      {p.Item0Tog.Get(), "item0", ViewPrivacyProtocol::kHandItem0, 40, 32},
      {p.Item1Tog.Get(), "item1", ViewPrivacyProtocol::kHandItem1, 32, 40},
      {p.NotAgreeTog.Get(), "notagree", ViewPrivacyProtocol::kHandDecline, 32, 32},
      {p.AgreeTog.Get(), "agree", ViewPrivacyProtocol::kHandAgree, 32, 32},
      {p.Item1Tog.Get(), "item1", ViewPrivacyProtocol::kHandItem1, 32, 40},
  };
  for (const Step& step : steps) {
    Hover(step.hovered);
    EXPECT_EQ(Selected(*s), step.selected);
    EXPECT_EQ(hand(), step.hand) << step.selected;
    EXPECT_EQ(p.Item0Label->FontSize(), step.firstLabel) << step.selected;
    EXPECT_EQ(p.Item1Label->FontSize(), step.secondLabel) << step.selected;
  }
  EXPECT_EQ(s->CurrentMode(), Mode::Menu) << "hovering opens nothing";
  // The arrow keys go on from where the mouse left the selection.
  Press(Key::Down);
  EXPECT_EQ(Selected(*s), "agree");
}

TEST_F(ConsentTest, TheDialogAnswersClicksAndAClickBehindItIsHeldOff) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const test::PrivacyScreenParts p(*s);
  Click(p.NotAgreeTog.Get());
  ASSERT_EQ(s->CurrentMode(), Mode::Dialog);
  Point(test::ClickPointer::Click(p.Item0Tog->GetNode()));  // under the dialog's dim
  EXPECT_EQ(s->CurrentMode(), Mode::Dialog);
  // The click neither closed the dialog nor moved the menu's selection behind it.
  EXPECT_EQ(Selected(*s), "notagree");
  Hover(p.QuitTog.Get());
  EXPECT_TRUE(p.QuitTog->IsOn());
  EXPECT_FALSE(road.Quit()) << "hovering only selects";
  Click(p.OKTog.Get());
  EXPECT_EQ(s->CurrentMode(), Mode::Menu);
  // Closing the dialog leaves decline selected, and a click on a toggle that is already on has to
  // open it again.
  Click(p.NotAgreeTog.Get());
  ASSERT_EQ(s->CurrentMode(), Mode::Dialog);
  Click(p.QuitTog.Get());
  EXPECT_TRUE(road.Quit());
  EXPECT_FALSE(PersistentStore::Shared().HasKey("privacy"));
}

TEST_F(ConsentTest, ADocumentOpensByClickTheMaskClosesItAndTheDocumentItselfDoesNot) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const test::PrivacyScreenParts p(*s);
  Click(p.Item1Tog.Get());
  ASSERT_EQ(s->CurrentMode(), Mode::Document);
  EXPECT_EQ(p.ItemTitle->Value(), ViewPrivacyProtocol::kTitle1);
  Point(test::ClickPointer::AtReference(0.0F, 0.0F));  // hovering the page
  PointerFrame onPage = test::ClickPointer::AtReference(0.0F, 0.0F);
  onPage.pressed = true;
  Point(onPage);
  EXPECT_EQ(s->CurrentMode(), Mode::Document) << "a click on the page itself";
  // Far enough to the upper left to miss the page and hit the mask around it.
  PointerFrame corner = test::ClickPointer::AtReference(-940.0F, 520.0F);
  corner.pressed = true;
  Point(corner);
  EXPECT_EQ(s->CurrentMode(), Mode::Menu);
  // The closing click does not go through to the menu, which keeps the entry the document was
  // opened from.
  EXPECT_EQ(Selected(*s), "item1");
}

TEST_F(ConsentTest, TheWheelScrollsADocumentByTheArrowKeysRule) {
  ViewPrivacyProtocol* s = Screen();
  ASSERT_NE(s, nullptr);
  const test::PrivacyScreenParts p(*s);
  Click(p.Item0Tog.Get());
  ASSERT_EQ(s->CurrentMode(), Mode::Document);
  const Node* content = p.ContentTrans.Get();
  Wheel(2);  // two notches down: the target two steps on, the content after it
  EXPECT_FLOAT_EQ(p.TarY, 2.0F * p.StepY);
  // The frame that takes the wheel already moves the content by one step of PerStepY, so the nine
  // frames below make ten in all.
  EXPECT_FLOAT_EQ(content->LocalPosition().y, p.PerStepY) << "moving from the wheel's frame on";
  for (int i = 0; i < 9; ++i)
    road.Frame();
  EXPECT_FLOAT_EQ(content->LocalPosition().y, 10.0F * p.PerStepY) << "10 units a frame";
  // Fifty frames by now, up to 500 units at 10 a frame, which is more than the two steps need; the
  // content has to stop at its target and not run past it.
  for (int i = 0; i < 40; ++i)
    road.Frame();
  EXPECT_FLOAT_EQ(content->LocalPosition().y, 2.0F * p.StepY) << "and stops there";
  // The target would go from two steps to three steps above the top, and is held at 0.
  Wheel(-5);  // back past the top: clamped to it
  EXPECT_FLOAT_EQ(p.TarY, 0.0F);
  for (int i = 0; i < 40; ++i)
    road.Frame();
  EXPECT_FLOAT_EQ(content->LocalPosition().y, 0.0F);
  const auto thumbAt = [&] { return p.Thumb->GetComponent<LayoutRect>()->AnchoredPosition().y; };
  EXPECT_FLOAT_EQ(thumbAt(), 0.0F) << "the scroll bar's thumb at the top";
  // Far more notches than the document has steps, so the target is held at its end; the frames
  // below then give the content up to 10000 units of travel to get there.
  Wheel(1000);
  for (int i = 0; i < 1000; ++i)
    road.Frame();
  EXPECT_FLOAT_EQ(content->LocalPosition().y, p.Item0MaxY) << "stops at the end";
  const float track = p.Bar->GetComponent<LayoutRect>()->Size().y;
  const float thumb = p.Thumb->GetComponent<LayoutRect>()->Size().y;
  EXPECT_LT(thumb, track * 0.5F) << "the document is more than twice its view";
  // The thumb's offset runs from 0 at the top down to minus the free length of the track: a track
  // of 600 with a thumb of 200 would end at -400.
  EXPECT_FLOAT_EQ(thumbAt(), thumb - track) << "and the thumb at the bottom of its track";
}

}  // namespace
}  // namespace tobbel
