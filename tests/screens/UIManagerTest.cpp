/*
 * Checks that a configured UIManager turns the node paths in its settings into references to its
 * screens, logs the paths it cannot follow and still prepares the rest. The fixture builds a
 * launcher node and a canvas holding the shipped templates; a test then adds the manager,
 * configures it, runs one frame and looks at the references, the active flags and the reaction to
 * dispatched events. The resource root and the component types are set up before the templates are
 * instantiated from them.
 */
#include "screens/UIManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    // The root and the component types must be in place before the loop below, which builds the
    // screens out of both.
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
  // The log manager is a shared instance that outlives the fixture, so tasks queued during one
  // test are dropped before the next.
  ~UIManagerTest() override { DataLogManagerForCore::Ins().ListTask.clear(); }

  // Configuring alone is not enough for the checks: callers run a frame afterwards, before they
  // read the references.
  UIManager* Manager(nlohmann::json settings) {
    auto* manager = launcher->AddComponent<UIManager>();
    manager->Configure(settings);
    return manager;
  }
  // Returned by value, so a test can break single entries without touching the others.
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

  // Declared ahead of the engine, so it is constructed first and destroyed last and also captures
  // what the engine logs while starting and stopping.
  test::LogCapture logs;
  test::EngineFixture fx;
  Node* launcher = nullptr;
  Node* canvas = nullptr;
};

TEST_F(UIManagerTest, ResolvesEveryScreenAndPreparesTheInGameOnesToAnswerTheirEvents) {
  UIManager* manager = Manager(Paths());
  fx.Frames(1);
  EXPECT_THAT(logs.errors, IsEmpty());
  // Fatal assertions, because the lines below dereference these references.
  ASSERT_TRUE(manager->viewTipsBottom);
  ASSERT_TRUE(manager->viewFail);
  ASSERT_TRUE(manager->viewWin);
  ASSERT_TRUE(manager->viewInfo);
  ASSERT_TRUE(manager->viewEndRestart);
  ASSERT_TRUE(manager->viewUpdate);
  ASSERT_TRUE(manager->viewPrivacyProtocol);
  ASSERT_TRUE(manager->loading);
  EXPECT_EQ(UIManager::Find(), manager);
  for (const Node* screen :
       {&manager->viewFail->GetNode(), &manager->viewWin->GetNode(), &manager->viewInfo->GetNode(),
        &manager->viewEndRestart->GetNode(), &manager->viewUpdate->GetNode(),
        &manager->viewPrivacyProtocol->GetNode(), manager->loading.Get()}) {
    EXPECT_FALSE(screen->ActiveSelf()) << screen->Name();
  }

  // Prepared: each listens to the event that opens it.
  EventRegister::Dispatch(ENUM_EVENT::VIEW_INFO_SHOW);
  // No frame runs after the dispatch, so the screen has to open within the call itself.
  EXPECT_TRUE(manager->viewInfo->GetNode().ActiveSelf());
  EventRegister::Dispatch(ENUM_EVENT::GAME_OVER_ALL);
  EXPECT_TRUE(manager->viewEndRestart->GetNode().ActiveSelf());
}

TEST_F(UIManagerTest, AScreenThatCannotBeFoundIsLoggedAndTheOthersArePrepared) {
  nlohmann::json paths = Paths();
  // Two ways for a path to fail: here the parent exists but the child does not, and in the next
  // line the first segment is already unknown.
  paths["viewWin"] = "Canvas/NoSuchScreen";
  paths["viewFail"] = "Nowhere/ViewFail";
  UIManager* manager = Manager(paths);
  fx.Frames(1);
  EXPECT_THAT(logs.errors, Contains(HasSubstr("viewWin not found at \"Canvas/NoSuchScreen\"")));
  EXPECT_THAT(logs.errors, Contains(HasSubstr("viewFail not found at \"Nowhere/ViewFail\"")));
  EXPECT_FALSE(manager->viewWin);
  EXPECT_FALSE(manager->viewFail);
  ASSERT_TRUE(manager->viewInfo);
  EventRegister::Dispatch(ENUM_EVENT::VIEW_INFO_SHOW);
  EXPECT_TRUE(manager->viewInfo->GetNode().ActiveSelf());
}

}  // namespace
}  // namespace tobbel
