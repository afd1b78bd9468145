/*
 * Checks that the screen manager finds its screens by the configured paths, prepares them to
 * answer game events, and opens and drops them on its stack for the start flow. The fixture builds
 * a launcher node and a canvas with the shipped screens; each test then adds a configured manager
 * and runs one frame before it asks for anything. Some tests bend or leave out the paths to see
 * what is logged and what still works. Events go through a static dispatcher, so the tests reach
 * the screens without touching them directly.
 */
#include "screens/UIManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "screens/SViewEndRestart.h"
#include "screens/SViewFail.h"
#include "screens/SViewInfo.h"
#include "screens/SViewUpdate.h"
#include "screens/SViewWin.h"
#include "screens/ViewPrivacyProtocol.h"
#include "screens/ViewTipsBottom.h"
#include "support/EngineFixture.h"
#include "support/GameComponents.h"
#include "support/LogCapture.h"
#include "usagelog/DataLogManagerForCore.h"

namespace tobbel {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// "Launcher" with the screen manager, and the shipped screens under "Canvas", as in the main
// scene; the screens' templates start inactive.
class UIManagerTest : public ::testing::Test {
 protected:
  UIManagerTest() {
    // The resource root and the component types have to be in place before the templates below are
    // instantiated, since loading them draws on both.
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    test::RegisterGameComponents();
    DataLogManagerForCore::Ins().IsLock(true);
    launcher = fx.Add("Launcher");
    canvas = fx.Add("Canvas");
    canvas->AddComponent<Canvas>();
    for (const char* screen :
         {"ViewInfo", "ViewWin", "ViewFail", "ViewEndRestart", "ViewGuideVideo", "ViewLoading",
          "ViewPrivacyProtocol", "ViewUpdate", "ViewTipsBottom"}) {
      TemplateLoader::Shared().Instantiate(std::string("Screens/") + screen, canvas);
    }
  }
  // The log manager is a shared instance that outlives the fixture, so its list is emptied to keep
  // one test's entries out of the next.
  ~UIManagerTest() override { DataLogManagerForCore::Ins().ListTask.clear(); }

  // Configures the manager right after adding it, before any frame runs, so its first frame
  // already sees the paths. The launcher node holds the component; the pointer returned is only
  // borrowed.
  UIManager* Manager(nlohmann::json settings) {
    auto* manager = launcher->AddComponent<UIManager>();
    manager->Configure(settings);
    return manager;
  }
  // Built anew on each call, so a test can bend one path without touching another test's.
  // ViewGuideVideo is on the canvas but has no entry here.
  static nlohmann::json Paths() {
    return {{"viewTipsBottom", "Canvas/ViewTipsBottom"},
            {"viewFail", "Canvas/ViewFail"},
            {"viewWin", "Canvas/ViewWin"},
            {"viewInfo", "Canvas/ViewInfo"},
            {"viewEndRestart", "Canvas/ViewEndRestart"},
            {"viewPrivacyProtocol", "Canvas/ViewPrivacyProtocol"},
            {"loading", "Canvas/ViewLoading"},
            {"viewUpdate", "Canvas/ViewUpdate"}};
  }

  // First of the members, so that it already captures while the engine and the screens are set up.
  test::LogCapture logs;
  test::EngineFixture fx;
  Node* launcher = nullptr;
  Node* canvas = nullptr;
};

TEST_F(UIManagerTest, ResolvesEveryScreenAndPreparesTheInGameOnesToAnswerTheirEvents) {
  UIManager* manager = Manager(Paths());
  fx.Frames(1);
  EXPECT_THAT(logs.errors, IsEmpty());
  ASSERT_NE(manager->TipsBottom(), nullptr);
  EXPECT_EQ(manager->TipsBottom(), manager->Screen<ViewTipsBottom>(UIManager::kViewTipsBottom));
  auto* fail = manager->Screen<SViewFail>(UIManager::kViewFail);
  auto* win = manager->Screen<SViewWin>(UIManager::kViewWin);
  auto* info = manager->Screen<SViewInfo>(UIManager::kViewInfo);
  auto* end = manager->Screen<SViewEndRestart>(UIManager::kViewEndRestart);
  auto* update = manager->Screen<SViewUpdate>(UIManager::kViewUpdate);
  auto* privacy = manager->Screen<ViewPrivacyProtocol>(UIManager::kViewPrivacyProtocol);
  Node* loading = manager->ScreenNode(UIManager::kLoading);
  // Stops the test if any screen is missing, because the lines below dereference them all.
  ASSERT_TRUE(fail && win && info && end && update && privacy && loading);
  EXPECT_EQ(UIManager::Find(), manager);
  for (const Node* screen : {&fail->GetNode(), &win->GetNode(), &info->GetNode(), &end->GetNode(),
                             &update->GetNode(), &privacy->GetNode(), loading}) {
    // Preparing a screen must not show it.
    EXPECT_FALSE(screen->ActiveSelf()) << screen->Name();
  }

  // Prepared: each listens to the event that opens it.
  EventRegister::Dispatch(ENUM_EVENT::VIEW_INFO_SHOW);
  // The screen was hidden when the event came, so its listener must have been registered during
  // preparation and not on first showing.
  EXPECT_TRUE(info->GetNode().ActiveSelf());
  EventRegister::Dispatch(ENUM_EVENT::GAME_OVER_ALL);
  EXPECT_TRUE(end->GetNode().ActiveSelf());
  EventRegister::Dispatch(ENUM_EVENT::GAME_OVER_FAIL);
  EXPECT_EQ(manager->Stack().Top(), &fail->GetNode()) << "the fail screen opens on the stack";
}

TEST_F(UIManagerTest, AScreenThatCannotBeFoundIsLoggedAndTheOthersArePrepared) {
  nlohmann::json paths = Paths();
  // Two ways to miss: here the parent exists and the child does not, below the root of the path is
  // missing already.
  paths["viewWin"] = "Canvas/NoSuchScreen";
  paths["viewFail"] = "Nowhere/ViewFail";
  UIManager* manager = Manager(paths);
  fx.Frames(1);
  EXPECT_THAT(logs.errors, Contains(HasSubstr("viewWin not found at \"Canvas/NoSuchScreen\"")));
  EXPECT_THAT(logs.errors, Contains(HasSubstr("viewFail not found at \"Nowhere/ViewFail\"")));
  EXPECT_EQ(manager->Screen<SViewWin>(UIManager::kViewWin), nullptr);
  EXPECT_EQ(manager->Screen<SViewFail>(UIManager::kViewFail), nullptr);
  auto* info = manager->Screen<SViewInfo>(UIManager::kViewInfo);
  ASSERT_NE(info, nullptr);
  EventRegister::Dispatch(ENUM_EVENT::VIEW_INFO_SHOW);
  EXPECT_TRUE(info->GetNode().ActiveSelf());
}

// A path to a node of another screen: the screen is not taken for the one named, and said once.
TEST_F(UIManagerTest, ANodeThatIsNotTheNamedScreenIsLoggedOnce) {
  nlohmann::json paths = Paths();
  paths["viewFail"] = "Canvas/ViewWin";
  UIManager* manager = Manager(paths);
  fx.Frames(1);
  // Asked twice on purpose: the count below must still be 1.
  EXPECT_EQ(manager->Screen<SViewFail>(UIManager::kViewFail), nullptr);
  EXPECT_EQ(manager->Screen<SViewFail>(UIManager::kViewFail), nullptr);
  EXPECT_EQ(std::count_if(logs.errors.begin(), logs.errors.end(),
                          [](const std::string& line) {
                            return line.find("viewFail at \"Canvas/ViewWin\" is not that screen") !=
                                   std::string::npos;
                          }),
            1);
  // The same node still answers to its own name, so the wrong entry for the fail screen does not
  // cost the win screen.
  EXPECT_NE(manager->Screen<SViewWin>(UIManager::kViewWin), nullptr);
}

// What the start flow asks for opens on the stack, newest on top; what it drops goes for good.
TEST_F(UIManagerTest, TheStartFlowsScreensOpenOnTheStack) {
  UIManager* manager = Manager(Paths());
  fx.Frames(1);
  ScreenStack& stack = manager->Stack();
  Node* update = manager->ScreenNode(UIManager::kViewUpdate);
  Node* privacy = manager->ScreenNode(UIManager::kViewPrivacyProtocol);
  Node* loading = manager->ScreenNode(UIManager::kLoading);
  ASSERT_TRUE(update && privacy && loading);

  // Counts calls of the go-on callback; opening and dropping the prompt must leave it at 0, since
  // neither is an answer from the player.
  int wentOn = 0;
  ASSERT_TRUE(manager->AskToUpdate(false, [&] { ++wentOn; }));
  EXPECT_EQ(stack.Top(), update);
  EXPECT_TRUE(update->ActiveSelf());
  EXPECT_TRUE(update->Find("board/update")->ActiveSelf()) << "the update form";
  EXPECT_FALSE(update->Find("board/low")->ActiveSelf());

  ASSERT_TRUE(manager->CanAskConsent());
  manager->AskConsent([] {});
  EXPECT_EQ(stack.Top(), privacy);
  EXPECT_EQ(stack.Depth(), 2U);

  // The prompt lies below the consent screen, so this takes a screen out from under the top: the
  // depth goes from 2 to 1.
  manager->DropUpdatePrompt();
  // The node is only marked for now, so the pointer can still be read here; it is gone after the
  // frame run below.
  EXPECT_TRUE(update->IsDestroyPending());
  EXPECT_EQ(stack.Depth(), 1U);
  manager->DropConsent();
  EXPECT_EQ(stack.Top(), nullptr);
  EXPECT_EQ(wentOn, 0);

  ASSERT_TRUE(manager->OpenLoading());
  EXPECT_EQ(stack.Top(), loading);
  EXPECT_TRUE(loading->ActiveSelf());
  fx.Frames(1);
  EXPECT_EQ(canvas->Find("ViewUpdate"), nullptr);
  EXPECT_EQ(canvas->Find("ViewPrivacyProtocol"), nullptr);
}

// Without the screens the start flow hears that there is nothing to show, and nothing opens.
TEST_F(UIManagerTest, WithoutTheScreensNothingOpensAndTheFlowIsTold) {
  // With an empty object no screen has a path, though the nodes are on the canvas as usual.
  UIManager* manager = Manager(nlohmann::json::object());
  fx.Frames(1);
  EXPECT_FALSE(manager->AskToUpdate(true, nullptr));
  EXPECT_FALSE(manager->CanAskConsent());
  EXPECT_FALSE(manager->OpenLoading());
  // Dropping what was never found must do nothing, and the flow may call it without asking first.
  manager->DropUpdatePrompt();
  manager->DropConsent();
  EXPECT_EQ(manager->Stack().Depth(), 0U);
  // The prompt's node is still there and hidden: without a path the manager neither looks it up by
  // name nor destroys it.
  EXPECT_NE(canvas->Find("ViewUpdate"), nullptr);
  EXPECT_FALSE(canvas->Find("ViewUpdate")->ActiveSelf());
  EXPECT_THAT(logs.errors, Contains(HasSubstr("viewUpdate not found at \"\"")));
}

}  // namespace
}  // namespace tobbel
