/*
 * Drives the update prompt through a running engine with scripted input and checks what the player
 * would notice: which form shows, which choice is on, how many click sounds play, and whether the
 * app quits or the continuation runs. Most tests build a PromptScene, call Show with the form and
 * a continuation, feed keys or a pointer one frame at a time, then read the toggles, the quit
 * request and the recorded audio. The last test wires a bare component by hand instead, so that
 * its settings can be broken on purpose.
 */
#include "screens/SViewUpdate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackendScope.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "screens/UpdateTipsPanelComponents.h"
#include "support/ClickPointer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/PressedKeys.h"
#include "support/ProgramScreens.h"
#include "support/ScreenParts.h"

namespace tobbel {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The shipped prompt on a canvas of its own engine, the remote's keys scripted.
struct PromptScene {
  PromptScene() {
    test::UseUpdateTipsPanelTemplates();
    fx.engine.GetInput().SetBackend(&keys);
    Node* canvas = fx.Add("Canvas");
    canvas->AddComponent<Canvas>();
    root = TemplateLoader::Shared().Instantiate("Screens/ViewUpdate", canvas);
    fx.engine.HitTest().SetPictureSizes(test::ClickPointer::SvgSizes(TOBBEL_RESOURCES_DIR));
    // Stays null when the template cannot be made or carries no SViewUpdate. The helpers below
    // dereference it unchecked, so a test asserts it before using them.
    view = root != nullptr ? root->GetComponent<SViewUpdate>() : nullptr;
  }
  // The engine outlives the keys, because members are destroyed in reverse order and fx is
  // declared first. Taking the backend off here keeps the engine from holding a pointer to a dead
  // object.
  ~PromptScene() { fx.engine.GetInput().SetBackend(nullptr); }
  // A copy would leave the engine's input pointing at the keys of the scene it was copied from.
  PromptScene(const PromptScene&) = delete;
  PromptScene& operator=(const PromptScene&) = delete;

  // Replaces the whole list of keys rather than adding to it, then runs one frame. Keys passed
  // together therefore arrive in the same frame, while separate calls put them in successive
  // frames.
  void Press(std::vector<Key> k) {
    keys.down = std::move(k);
    fx.Frames(1);
  }
  // The path is relative to the prompt's root and must exist, since the result of Find is
  // dereferenced. The pointer counts as moved even when it presses, so a click also hovers over
  // its target in the same frame.
  void Point(const char* path, bool press) {
    PointerFrame p = test::ClickPointer::At(*root->Find(path));
    p.moved = true;
    p.pressed = press;
    keys.pointer = p;
    fx.Frames(1);
  }
  [[nodiscard]] bool GoOn() const { return test::UpdatePromptParts(*view).btn_go.Get()->IsOn(); }
  [[nodiscard]] bool QuitOn() const {
    return test::UpdatePromptParts(*view).btn_quit.Get()->IsOn();
  }
  // Writes the toggles directly, without any input, so a test can start from a selection that Show
  // would not give.
  void SetChoice(bool go, bool quit) const {
    test::UpdatePromptParts(*view).btn_go.Get()->SetIsOn(go);
    test::UpdatePromptParts(*view).btn_quit.Get()->SetIsOn(quit);
  }
  [[nodiscard]] bool Quit() { return fx.engine.QuitRequested(); }

  test::EngineFixture fx;
  test::PressedKeys keys;
  Node* root = nullptr;
  SViewUpdate* view = nullptr;
};

class SViewUpdateTest : public ::testing::Test {
 protected:
  // Counts the plays since the records were last cleared. Only the end of the clip name is
  // compared, so a folder in front of it makes no difference.
  [[nodiscard]] int Clicks() const {
    int clicks = 0;
    for (const AudioRecord& r : audio.Records()) {
      if (r.action == AudioRecord::Action::Play && r.clip.ends_with("yx_click")) ++clicks;
    }
    return clicks;
  }

  // Built before the test body runs, so errors logged while a PromptScene instantiates the
  // template are caught too.
  test::LogCapture log;
  RecordingAudioBackend audio;
  // Must follow audio: it refers to the recorder, and this order ends the scope before the
  // recorder is destroyed.
  AudioBackendScope audioScope{audio};
};

TEST_F(SViewUpdateTest, TheShippedPromptResolvesItsFormsAndChoicesAndStartsHidden) {
  PromptScene scene;
  ASSERT_NE(scene.view, nullptr);
  EXPECT_THAT(log.errors, IsEmpty());
  ASSERT_TRUE(test::UpdatePromptParts(*scene.view).low &&
              test::UpdatePromptParts(*scene.view).update);
  ASSERT_TRUE(test::UpdatePromptParts(*scene.view).btn_go &&
              test::UpdatePromptParts(*scene.view).btn_quit);
  EXPECT_EQ(test::UpdatePromptParts(*scene.view).low.Get()->Name(), "low");
  EXPECT_EQ(test::UpdatePromptParts(*scene.view).update.Get()->Name(), "update");
  EXPECT_FALSE(scene.root->ActiveSelf()) << "inactive until shown";
  // Each choice has a highlight drawn only while it is on.
  for (const Toggle* toggle : {test::UpdatePromptParts(*scene.view).btn_go.Get(),
                               test::UpdatePromptParts(*scene.view).btn_quit.Get()}) {
    // Graphic() is used as a path from the toggle's own node, so the highlight has to lie beneath
    // that toggle.
    EXPECT_NE(toggle->GetNode().Find(toggle->Graphic()), nullptr) << toggle->GetNode().Path();
  }
  // A missing node or Text yields a message with the path, so the comparison fails readably
  // instead of dereferencing null.
  const auto textAt = [&](const char* path) {
    const Node* n = scene.root->Find(path);
    const Text* t = n != nullptr ? n->GetComponent<Text>() : nullptr;
    return t != nullptr ? t->Value() : std::string("(no text at ") + path + ")";
  };
  EXPECT_EQ(textAt("board/update/banner/title"), "发现新版本");
  EXPECT_EQ(textAt("board/update/btn_go/label"), "继续游戏");
  EXPECT_EQ(textAt("board/update/btn_quit/label"), "退出");
  EXPECT_EQ(textAt("board/low/message"), "版本太旧了，请更新后再玩");
  EXPECT_EQ(textAt("board/low/quit/label"), "退出");

  // The prompt starts out inactive, so it is shown first; otherwise the check after Init would
  // pass even if Init did nothing.
  scene.view->Show(false, nullptr);
  scene.view->Init();
  EXPECT_FALSE(scene.root->ActiveSelf()) << "Init hides the prompt";
}

TEST_F(SViewUpdateTest, ShowPicksTheFormAndSetsTheChoiceOnlyInTheUpdateForm) {
  PromptScene scene;
  ASSERT_NE(scene.view, nullptr);
  // The reverse of what the update form selects, so that toggles left alone can be told from
  // toggles that were set.
  scene.SetChoice(false, true);
  scene.view->Show(true, nullptr);
  EXPECT_TRUE(scene.root->ActiveSelf());
  EXPECT_TRUE(test::UpdatePromptParts(*scene.view).low.Get()->ActiveSelf());
  EXPECT_FALSE(test::UpdatePromptParts(*scene.view).update.Get()->ActiveSelf());
  EXPECT_FALSE(scene.GoOn()) << "the too-old form leaves the toggles as they are";
  EXPECT_TRUE(scene.QuitOn());

  scene.view->Show(false, nullptr);
  EXPECT_FALSE(test::UpdatePromptParts(*scene.view).low.Get()->ActiveSelf());
  EXPECT_TRUE(test::UpdatePromptParts(*scene.view).update.Get()->ActiveSelf());
  EXPECT_TRUE(scene.GoOn()) << "the update form offers going on first";
  EXPECT_FALSE(scene.QuitOn());
}

TEST_F(SViewUpdateTest, InTheTooOldFormArrowsOnlySwitchTheTogglesAndClick) {
  PromptScene scene;
  ASSERT_NE(scene.view, nullptr);
  int ran = 0;
  scene.view->Show(true, [&ran] { ++ran; });
  scene.SetChoice(true, false);
  struct Step {
    Key key;
    bool go;
    int clicks;
  };
  // From go on, the first Right selects quit. The second changes nothing yet still clicks, so the
  // count reaches 2, and Left then brings go on back with the third click.
  const Step steps[] = {{Key::Right, false, 1}, {Key::Right, false, 2}, {Key::Left, true, 3}};
  for (const Step& step : steps) {
    scene.Press({step.key});
    EXPECT_EQ(scene.GoOn(), step.go) << KeyName(step.key) << " press " << step.clicks;
    EXPECT_EQ(scene.QuitOn(), !step.go) << KeyName(step.key) << " press " << step.clicks;
    EXPECT_EQ(Clicks(), step.clicks);
  }
  EXPECT_FALSE(scene.Quit());
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(test::UpdatePromptParts(*scene.view).low.Get()->ActiveSelf())
      << "still the too-old form";
  EXPECT_TRUE(scene.root->ActiveSelf());
}

TEST_F(SViewUpdateTest, ConfirmEndsTheAppInTheTooOldFormWhateverIsSelected) {
  struct Case {
    bool go;
    Key confirm;
  };
  const Case cases[] = {
      {true, Key::Return}, {false, Key::Return}, {true, Key::Joystick0}, {false, Key::Joystick0}};
  for (const Case& c : cases) {
    // A new engine for each case, so a quit request from one cannot satisfy the next.
    PromptScene scene;
    ASSERT_NE(scene.view, nullptr);
    int ran = 0;
    scene.view->Show(true, [&ran] { ++ran; });
    scene.SetChoice(c.go, !c.go);
    scene.Press({c.confirm});
    const std::string what =
        std::string(c.go ? "go on" : "quit") + " selected, " + std::string(KeyName(c.confirm));
    EXPECT_TRUE(scene.Quit()) << what;
    EXPECT_EQ(ran, 0) << what;
    EXPECT_FALSE(scene.root->IsDestroyPending()) << what;
  }
}

TEST_F(SViewUpdateTest, GoingOnDestroysThePromptBeforeTheContinuationRuns) {
  for (Key confirm : {Key::Return, Key::Joystick0}) {
    PromptScene scene;
    ASSERT_NE(scene.view, nullptr);
    // The node is gone after the confirming frame, and a raw pointer could not be asked about
    // that; the handle can.
    const Handle<Node> prompt = scene.root;
    SViewUpdate* view = scene.view;
    std::vector<std::string> seen;
    // Captured by value, so the text lives inside the closure. If the prompt ran the closure while
    // still holding it in Callback, the assignment below would destroy this string before it is
    // read.
    const std::string owned = "continuation data that lives in the continuation";
    view->Show(false, [&seen, &prompt, view, owned] {
      seen.push_back(prompt.Get()->IsDestroyPending() ? "prompt marked" : "prompt kept");
      seen.push_back(test::UpdatePromptParts(*view).Callback ? "callback still held"
                                                             : "callback taken off");
      // The start flow's continuation may do anything to the prompt, even give it a new one;
      // this continuation's own data must still be there afterwards.
      test::UpdatePromptParts(*view).Callback = [] {};
      seen.push_back(owned);
    });
    scene.Press({confirm});
    EXPECT_THAT(seen, ::testing::ElementsAre("prompt marked", "callback taken off", owned))
        << KeyName(confirm);
    EXPECT_FALSE(scene.Quit()) << KeyName(confirm);
    EXPECT_FALSE(prompt.IsAlive()) << "gone at the end of the frame";
    // Only the keys and the engine are touched here; root and view already dangle.
    scene.Press({confirm});
    EXPECT_EQ(seen.size(), 3U) << "the continuation runs once";
  }
}

TEST_F(SViewUpdateTest, InTheUpdateFormQuitSelectedEndsTheApp) {
  struct Case {
    const char* what;
    std::vector<std::vector<Key>> frames;  // the presses of each frame
    bool quits;
  };
  // Arrows take effect before confirm within a frame: Right with Return quits, while Left with
  // Return after an earlier Right goes on.
  const std::vector<Case> cases = {
      {"right, then confirm", {{Key::Right}, {Key::Return}}, true},
      {"right and confirm in one frame", {{Key::Right, Key::Return}}, true},
      {"right, left, confirm", {{Key::Right}, {Key::Left}, {Key::Joystick0}}, false},
      {"right, then left and confirm in one frame",
       {{Key::Right}, {Key::Left, Key::Return}},
       false},
      {"confirm at once", {{Key::Return}}, false},
  };
  for (const Case& c : cases) {
    PromptScene scene;
    ASSERT_NE(scene.view, nullptr);
    int ran = 0;
    scene.view->Show(false, [&ran] { ++ran; });
    for (const std::vector<Key>& frame : c.frames)
      scene.Press(frame);
    EXPECT_EQ(scene.Quit(), c.quits) << c.what;
    EXPECT_EQ(ran, c.quits ? 0 : 1) << c.what;
  }
}

TEST_F(SViewUpdateTest, TheMouseSelectsByHoveringAndConfirmsByClicking) {
  struct Case {
    const char* what;
    bool tooOld;
    std::vector<std::pair<const char*, bool>> points;  // (node, pressed) per frame
    bool quits;
    int clicks;
  };
  // The sound marks a change of selection. Go on is selected at first, so clicking it is silent;
  // hovering quit and then clicking go on changes the selection twice and gives 2.
  const std::vector<Case> cases = {
      {"a click on going on", false, {{"board/update/btn_go", true}}, false, 0},
      {"hovering quit selects it only", false, {{"board/update/btn_quit", false}}, false, 1},
      {"a click on quit", false, {{"board/update/btn_quit", true}}, true, 1},
      {"hover quit, then click going on",
       false,
       {{"board/update/btn_quit", false}, {"board/update/btn_go", true}},
       false,
       2},
      {"the too-old form's button", true, {{"board/low/quit", true}}, true, 0},
      {"a click beside the buttons", false, {{"board/update/rocket", true}}, false, 0},
  };
  for (const Case& c : cases) {
    // The recorder belongs to the fixture and outlasts the scene of each case, so earlier clicks
    // would be added to this count.
    audio.ClearRecords();
    PromptScene scene;
    ASSERT_NE(scene.view, nullptr);
    int ran = 0;
    scene.view->Show(c.tooOld, [&ran] { ++ran; });
    for (const auto& [path, press] : c.points)
      scene.Point(path, press);
    EXPECT_EQ(scene.Quit(), c.quits) << c.what;
    // Not quitting is not enough to expect the continuation: a mere hover over quit and a press on
    // the rocket do neither. The last point must be a press on btn_go.
    const bool wentOn = !c.quits && c.points.back().second &&
                        std::string(c.points.back().first).ends_with("btn_go");
    EXPECT_EQ(ran, wentOn ? 1 : 0) << c.what;
    EXPECT_EQ(Clicks(), c.clicks) << c.what;
  }
}

TEST_F(SViewUpdateTest, GoingOnWithoutAContinuationOnlyRemovesThePrompt) {
  PromptScene scene;
  ASSERT_NE(scene.view, nullptr);
  const Handle<Node> prompt = scene.root;
  scene.view->Show(false, nullptr);
  scene.Press({Key::Return});
  EXPECT_FALSE(scene.Quit());
  EXPECT_FALSE(prompt.IsAlive());
}

TEST_F(SViewUpdateTest, NoKeyIsReadBeforeThePromptIsShown) {
  PromptScene scene;
  ASSERT_NE(scene.view, nullptr);
  scene.fx.Frames(1);
  // In a shown prompt Right would click and Return would quit or go on, so silence and no quit
  // request show that neither was read.
  scene.Press({Key::Right});
  scene.Press({Key::Return});
  EXPECT_FALSE(scene.Quit());
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(SViewUpdateTest, MissingSettingsAreLoggedAndConfirmThenQuits) {
  test::EngineFixture fx;
  test::PressedKeys keys;
  fx.engine.GetInput().SetBackend(&keys);
  Node* root = fx.Add("ViewUpdate");
  root->CreateChild("form");
  auto* view = test::AddWithServices<SViewUpdate>(*root, test::ProgramScreens());
  // One setting for each outcome: "update" resolves, "btn_go" finds a node without a Toggle,
  // "btn_quit" names a child that does not exist, and "low" is left out.
  view->Configure({{"update", "form"}, {"btn_go", "form"}, {"btn_quit", "nowhere"}});
  // Each broken setting once, with the screen and the key; the resolved "update" says nothing.
  EXPECT_THAT(log.errors,
              ElementsAre(AllOf(HasSubstr("SViewUpdate"), HasSubstr("\"low\" is not set")),
                          AllOf(HasSubstr("SViewUpdate"), HasSubstr("\"btn_go\""),
                                HasSubstr("has no Toggle")),
                          AllOf(HasSubstr("SViewUpdate"), HasSubstr("\"btn_quit\""),
                                HasSubstr("no child \"nowhere\""))));
  EXPECT_FALSE(test::UpdatePromptParts(*view).low);
  EXPECT_FALSE(test::UpdatePromptParts(*view).btn_go);
  int ran = 0;
  view->Show(false, [&ran] { ++ran; });
  // With neither toggle resolved, the arrow has nothing to switch; the frame must still pass
  // without a crash before confirm is tried.
  keys.down = {Key::Right};
  fx.Frames(1);
  keys.down = {Key::Return};
  fx.Frames(1);
  EXPECT_TRUE(fx.engine.QuitRequested()) << "without a go-on choice nothing can be gone on with";
  EXPECT_EQ(ran, 0);
  // No PromptScene does this here, and keys is destroyed before fx.
  fx.engine.GetInput().SetBackend(nullptr);
}

}  // namespace
}  // namespace tobbel
