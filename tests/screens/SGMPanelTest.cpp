/*
 * Steps the SGM debug panel one frame at a time and checks its timing text, its log view and the
 * keys and buttons that act on the store and the levels. A test starts from a panel whose child
 * nodes Configure binds by name, sets the static Diagnostics values, runs a frame and reads the
 * nodes back. Keys reach SGM through the input backend, while the button tests call its handlers
 * directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/DataManager.h"
#include "app/Diagnostics.h"
#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/LEVEL_PARAM_KEY.h"
#include "app/Listener.h"
#include "app/NAME_CONFIG.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/Text.h"
#include "platform/services/PersistentStore.h"
#include "screens/SGM.h"
#include "support/EngineFixture.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/PressedKeys.h"
#include "support/ProgramScreens.h"
#include "support/TempStore.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;

class SGMPanelTest : public ::testing::Test {
 protected:
  // Diagnostics is static and outlives a test, so its values return to a known start before the
  // panel is built.
  void SetUp() override {
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    Diagnostics::debugKeys = false;
    Diagnostics::imgStartTime = 0;
    Diagnostics::imgSentTime = 0;
    Diagnostics::imgRecieveTime = 0;
    Node* panel = fx.Add("Launcher");
    text = panel->CreateChild("time")->AddComponent<Text>();
    panel->CreateChild("log");
    sgm = test::AddWithServices<SGM>(*panel, test::ProgramScreensWithoutMoves());
    sgm->Configure({{"timeInfoTxt", "time"}, {"LogObj", "log"}});
    fx.engine.GetInput().SetBackend(&keys);
  }
  // The backend is taken out here because keys is declared after fx and is therefore destroyed
  // before it.
  void TearDown() override {
    fx.engine.GetInput().SetBackend(nullptr);
    Diagnostics::debugKeys = false;
  }
  // The keys stay in the backend after the frame. The F1 test presses the same key in a row and
  // counts on each call being a new press.
  void Press(std::vector<Key> k) {
    keys.down = std::move(k);
    fx.Frames(1);
  }

  test::LogCapture capture;
  test::EngineFixture fx;
  test::PressedKeys keys;
  Text* text = nullptr;
  SGM* sgm = nullptr;
  test::TempStore store_{"tobbel-sgm"};
};

TEST_F(SGMPanelTest, TimingReadOut) {
  fx.Frames(1);
  EXPECT_EQ(text->Value(), "0  0") << "nothing sent yet";
  // Sent minus start is 1040 - 1000 = 40, and received minus sent is 1100 - 1040 = 60.
  Diagnostics::imgStartTime = 1000;
  Diagnostics::imgSentTime = 1040;
  Diagnostics::imgRecieveTime = 1100;
  fx.Frames(1);
  EXPECT_EQ(text->Value(), "40  60");
  Diagnostics::imgStartTime = 2000;  // a new frame taken, not yet sent: both keep their last values
  fx.Frames(1);
  EXPECT_EQ(text->Value(), "40  60");
}

TEST_F(SGMPanelTest, TheTimingReadOutIsShownOnlyInADebugRun) {
  fx.Frames(1);
  EXPECT_FALSE(text->GetNode().ActiveSelf());
  EXPECT_EQ(text->Value(), "0  0") << "kept up to date while hidden";

  // The flag is set before the second panel is built, so its SGM finds it on from the first frame.
  Diagnostics::debugKeys = true;
  Node* panel = fx.Add("Panel");
  Text* shown = panel->CreateChild("time")->AddComponent<Text>();
  test::AddWithServices<SGM>(*panel, test::ProgramScreensWithoutMoves())
      ->Configure({{"timeInfoTxt", "time"}});
  fx.Frames(1);
  EXPECT_TRUE(shown->GetNode().ActiveSelf());
}

TEST_F(SGMPanelTest, LogViewStartsHiddenAndF1TogglesItOnlyWithDebug) {
  fx.Frames(1);
  Node* log = fx.engine.GetScene().Find("log");
  EXPECT_FALSE(log->ActiveSelf());
  Press({Key::F1});
  EXPECT_FALSE(log->ActiveSelf());
  Diagnostics::debugKeys = true;
  Press({Key::F1});
  EXPECT_TRUE(log->ActiveSelf());
  Press({Key::F1});
  EXPECT_FALSE(log->ActiveSelf());
}

TEST_F(SGMPanelTest, BWipesTheStoreOnlyWithDebug) {
  PersistentStore::Shared().SetInt("privacy", 1);
  PersistentStore::Shared().Save();
  Press({Key::B});
  // A new PersistentStore on the same folder reads what was saved, not what the shared one holds
  // in memory.
  EXPECT_TRUE(PersistentStore(store_.Dir()).HasKey("privacy"));
  Diagnostics::debugKeys = true;
  Press({Key::B});
  EXPECT_FALSE(PersistentStore(store_.Dir()).HasKey("privacy"));
}

TEST_F(SGMPanelTest, NextMapWalksTheChainAndWrapsAfterTheLastLevel) {
  const test::EventLog starts({ENUM_EVENT::VIEW_INFO_SHOW});
  const DicForm& levels = DataManager::Instance().GetForm(NAME_CONFIG::LEVEL);
  std::string last;
  // The chain ends at the row whose next level is "0"; stepping on from there must lead back to
  // 000001.
  for (const auto& [key, row] : levels) {
    if (row.at(std::string(LEVEL_PARAM_KEY::NEXT_LEVEL)) == "0") last = key;
  }
  ASSERT_FALSE(last.empty());
  sgm->testid = last;
  sgm->OnNextMap();
  EXPECT_EQ(sgm->testid, "000001");
  sgm->OnF(2);
  EXPECT_EQ(sgm->testid, levels.at("000001").at(std::string(LEVEL_PARAM_KEY::NEXT_LEVEL)));
  EXPECT_EQ(starts.seen.size(), 2U);
  Press({Key::Space});
  EXPECT_EQ(starts.seen.size(), 2U) << "Space needs --debug";
}

TEST_F(SGMPanelTest, TestButtons) {
  const test::EventLog area({ENUM_EVENT::ACTION_AREA});
  sgm->OnF(11);
  sgm->OnF(3);
  sgm->OnD(4);
  // Only the total over the three calls is checked: together they send one ACTION_AREA.
  EXPECT_EQ(area.seen.size(), 1U);
}

}  // namespace
}  // namespace tobbel
