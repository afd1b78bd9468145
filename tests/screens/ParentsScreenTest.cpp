// The parents' screen: opened by its key once the terms are agreed, it holds play, keeps the
// volumes in the store, offers only the levels reached and asks twice before starting over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameStages.h"
#include "app/GamePause.h"
#include "app/MusicManager.h"
#include "app/SoundVolumes.h"
#include "flow/GameManager.h"
#include "flow/LevelsReached.h"
#include "platform/device/Screen.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "screens/SGM.h"
#include "screens/SViewParents.h"
#include "stage/Coach.h"
#include "stage/StageManager.h"
#include "support/ClickPointer.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/MoveLog.h"
#include "support/ProgramGame.h"
#include "support/ProgramScreens.h"
#include "support/ProgramServices.h"
#include "support/RoadScene.h"

namespace tobbel {
namespace {

using ::testing::IsEmpty;
using Row = SViewParents::Row;

// Puts the parents' screen on the road scene's canvas and works it as a user would, with key
// presses and clicks that are each followed through a frame. The tests then compare three places:
// what the rows show, what the running game holds, and what a second PersistentStore opened on the
// same folder reads, which stands for the next start. The constructor stores the consent, without
// which the screen's key does nothing. Pause, window hooks and the store are shared beyond one
// test, so what a test changes in the first two is put back.
class ParentsScreenTest : public ::testing::Test {
 protected:
  ParentsScreenTest() {
    road.versionServer.Respond(StartFlow::kVersionPath, 200,
                               R"({"updateCode":"10000","ipAddress":"10.1.2.3"})");
    // Clicks are matched against the pictures' sizes, so these are given before the first click.
    road.fx.engine.HitTest().SetPictureSizes(test::ClickPointer::SvgSizes(TOBBEL_RESOURCES_DIR));
    Node* root = TemplateLoader::Shared().Instantiate("Screens/ViewParents", road.canvas);
    parents = root != nullptr ? root->GetComponent<SViewParents>() : nullptr;
    PersistentStore::Shared().SetInt("privacy", 1);
  }
  // Several tests end with the screen still open, and the pause is global: left on, it would hold
  // the next test's game too.
  ~ParentsScreenTest() override { GamePause::Set(false); }

  void Press(Key key) { road.Press(key); }
  // The path starts at the screen's own node and must exist, as the result of Find is used
  // unchecked. The frame is what delivers the click.
  void Click(const char* path) {
    road.keys.pointer = test::ClickPointer::Click(*parents->GetNode().Find(path));
    road.Frame();
  }
  // A missing row gives "(none)", so a wrong name shows up as a failed comparison and not as a
  // crash.
  [[nodiscard]] std::string Value(const char* row) const {
    const Node* n = parents->GetNode().Find(std::string("panel/rows/") + row + "/Value");
    return n != nullptr ? n->GetComponent<Text>()->Value() : "(none)";
  }
  // Walks one row at a time, taking the order of Row as the order on the screen. It ends only when
  // the row is reached, so open the screen first.
  void SelectRow(Row row) {
    while (parents->Selected() != row)
      Press(static_cast<int>(parents->Selected()) < static_cast<int>(row) ? Key::Down : Key::Up);
  }

  test::LogCapture logs;
  test::RoadScene road;
  SViewParents* parents = nullptr;
};

TEST_F(ParentsScreenTest, ShowsTheCameraToHeroFigureAndFollowsItWhileOpen) {
  double now = 50.0;
  // The stages read this made-up clock through a reference, so adding to now is what makes time
  // pass.
  FrameStages stages([&] { return now; });
  parents->ReadStages(stages);
  Press(Key::P);
  ASSERT_TRUE(parents->IsOpen());
  EXPECT_EQ(parents->CameraToHero(), "摄像头到角色：还没有测到") << "nothing measured yet";
  // The figure is the middle value and not the mean: 85, 85 and 300 ms show as 85, where the mean
  // would be about 157. One slow picture does not move it.
  for (const double seconds : {0.085, 0.085, 0.3}) {
    stages.Begin(0.0);
    for (const auto stage : {FrameStages::Encoded, FrameStages::Sent, FrameStages::Replied})
      stages.Mark(stage);
    now += seconds;
    stages.Mark(FrameStages::Handled);
  }
  road.Frame();
  EXPECT_EQ(parents->CameraToHero(), "摄像头到角色：85 毫秒");
  // Two more of 240 ms make 85, 85, 240, 240, 300, with 240 in the middle, and the slow mark
  // appears. Here the time passes before Encoded, above it passed before Handled: the figure
  // covers the whole way.
  for (int i = 0; i < 2; ++i) {
    stages.Begin(0.0);
    now += 0.24;
    for (const auto stage :
         {FrameStages::Encoded, FrameStages::Sent, FrameStages::Replied, FrameStages::Handled})
      stages.Mark(stage);
  }
  road.Frame();
  EXPECT_EQ(parents->CameraToHero(), "摄像头到角色：240 毫秒（偏慢）") << "the screen follows";
}

TEST_F(ParentsScreenTest, OpensOnlyAfterTheConsentAndHoldsPlayWhileOpen) {
  ASSERT_NE(parents, nullptr);
  EXPECT_THAT(logs.errors, IsEmpty());
  // Takes back the consent the constructor stored, to see the key refused first.
  PersistentStore::Shared().DeleteKey("privacy");
  Press(Key::P);
  EXPECT_FALSE(parents->IsOpen()) << "the consent screen comes first";
  PersistentStore::Shared().SetInt("privacy", 1);
  Press(Key::P);
  ASSERT_TRUE(parents->IsOpen());
  EXPECT_TRUE(GamePause::On());
  EXPECT_EQ(road.fx.engine.Time().TimeScale(), 0.0F) << "the game clock stands";
  EXPECT_TRUE(test::Game().IsLockBackBtn) << "the back key is the screen's";
  Press(Key::Escape);
  EXPECT_FALSE(parents->IsOpen());
  EXPECT_FALSE(GamePause::On());
  EXPECT_EQ(road.fx.engine.Time().TimeScale(), 1.0F);
  // The same press must not be used twice, once to close the screen and once to leave the program.
  EXPECT_FALSE(road.Quit()) << "the closing back key does not quit";
}

// The keys that stand in for the body move nobody while the screen is open, and do once it is
// closed.
TEST_F(ParentsScreenTest, TheKeysMoveNobodyWhileItIsOpen) {
  ASSERT_NE(parents, nullptr);
  // With this component in the scene W becomes a move. The last press proves it, so the silence
  // while the screen is open is not just a missing listener.
  test::AddWithServices<SGM>(*road.fx.Add("GM"), test::ProgramScreens());
  test::MoveLog moves;
  Press(Key::P);
  ASSERT_TRUE(parents->IsOpen());
  Press(Key::W);
  Press(Key::A);
  EXPECT_THAT(moves.seen, IsEmpty());
  Press(Key::Escape);
  ASSERT_FALSE(parents->IsOpen());
  Press(Key::W);
  EXPECT_EQ(moves.Named(ENUM_EVENT::ACTION_UP).size(), 1U);
}

TEST_F(ParentsScreenTest, TheVolumesChangeByTensAndAreKeptInTheStoreAcrossARestart) {
  ASSERT_NE(parents, nullptr);
  Press(Key::P);
  ASSERT_TRUE(parents->IsOpen());
  EXPECT_EQ(Value("music"), "100%");
  // The music row is selected on opening, so no SelectRow is needed. This press must leave 100 as
  // it is; otherwise the two to the left would not end at 80.
  Press(Key::Right);  // already full
  Press(Key::Left);
  Press(Key::Left);
  EXPECT_EQ(Value("music"), "80%");
  Press(Key::Down);
  Click("panel/rows/effects/less");
  EXPECT_EQ(Value("effects"), "90%");
  EXPECT_EQ(parents->Selected(), Row::Effects) << "a click on a row's button selects the row";
  const SoundVolumes expected{80, 90};
  EXPECT_EQ(MusicManager::Ins().Volumes(), expected);
  // The player's setting scales the fixed music gain: 80% gives kMusicGain times 0.8.
  EXPECT_FLOAT_EQ(MusicManager::Ins().ASBgm->Volume(), MusicManager::kMusicGain * 0.8F);
  // What the next start reads from the data folder.
  EXPECT_EQ(SoundVolumes::Load(PersistentStore(road.store.Dir())), expected);
  // An edited store: numbers out of range are held to 0..100.
  {
    PersistentStore edited(road.store.Dir());
    // 1e300 fits no integer type, so the value has to be held to the range before it is converted.
    edited.SetString(SoundVolumes::kStoreKey, R"({"music":1e300,"effects":-5})");
    EXPECT_EQ(SoundVolumes::Load(edited), (SoundVolumes{100, 0}));
    edited.SetString(SoundVolumes::kStoreKey, R"({"music":80,"effects":90})");
  }
  // From 90 it takes nine presses to reach 0; the other three must change nothing.
  for (int i = 0; i < 12; ++i)
    Press(Key::Left);
  EXPECT_EQ(Value("effects"), "0%") << "not below silence";
}

TEST_F(ParentsScreenTest, FullScreenGoesOnAndOffAndTheWindowIsAsked) {
  ASSERT_NE(parents, nullptr);
  std::vector<bool> asked;
  // Plays a window that obeys at once: it notes the request and reports the new state, which the
  // row then shows.
  Screen::SetFullscreenHook([&](bool on) {
    asked.push_back(on);
    Screen::NoteFullscreen(on);
  });
  Press(Key::P);
  SelectRow(Row::Fullscreen);
  EXPECT_EQ(Value("fullscreen"), "关");
  Press(Key::Return);
  EXPECT_EQ(Value("fullscreen"), "开");
  Click("panel/rows/fullscreen");
  EXPECT_EQ(Value("fullscreen"), "关");
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
  // The hook refers to the local list above, so it must be gone before the test returns.
  Screen::SetFullscreenHook(nullptr);
}

// The row says what the window is, also when a window manager carries a change out late, or
// undoes it, while the screen is open.
TEST_F(ParentsScreenTest, TheFullScreenRowFollowsTheWindowsRealState) {
  ASSERT_NE(parents, nullptr);
  bool covers = false;
  // The row's text comes from this query, while the hook below only receives the wish. Keeping
  // them apart lets the test change the window without a key press.
  Screen::SetFullscreenQuery([&] { return covers; });
  Screen::SetFullscreenHook([](bool) {});  // asked, and nothing happens yet
  Press(Key::P);
  SelectRow(Row::Fullscreen);
  Press(Key::Return);
  EXPECT_EQ(Value("fullscreen"), "关") << "asked is not done";
  covers = true;  // the window manager gets to it
  road.Frame();
  EXPECT_EQ(Value("fullscreen"), "开");
  covers = false;  // and someone takes it back out
  road.Frame();
  EXPECT_EQ(Value("fullscreen"), "关");
  // Both are global, and the query refers to a local variable, so neither may outlast the test.
  Screen::SetFullscreenHook(nullptr);
  Screen::SetFullscreenQuery(nullptr);
}

// The coach's hints go off and on, by key or click, and the choice is kept in the store.
TEST_F(ParentsScreenTest, TheCoachGoesOffAndOnAndIsKeptInTheStore) {
  ASSERT_NE(parents, nullptr);
  Press(Key::P);
  SelectRow(Row::Coach);
  EXPECT_EQ(Value("coach"), "开") << "on at first";
  Press(Key::Return);
  EXPECT_EQ(Value("coach"), "关");
  EXPECT_FALSE(Coach::Enabled(*test::ProgramServices().store));
  EXPECT_EQ(PersistentStore(road.store.Dir()).GetInt(Coach::kStoreKey), 0);
  // An arrow key switches the row just as Return does, so the choice goes off, on and, with the
  // click, off again.
  Press(Key::Left);
  EXPECT_EQ(Value("coach"), "开");
  Click("panel/rows/coach");
  EXPECT_EQ(Value("coach"), "关");
  EXPECT_EQ(PersistentStore(road.store.Dir()).GetInt(Coach::kStoreKey), 0);
}

TEST_F(ParentsScreenTest, TheLevelChooserOffersOnlyTheLevelsReached) {
  ASSERT_NE(parents, nullptr);
  const std::vector<std::string> chain = LevelsReached::Chain();
  // Three levels are reached below, so a fourth must exist for the chooser to have something to
  // hold back.
  ASSERT_GE(chain.size(), 4U);
  GameManager& game = test::Game();
  game.voPlayer.level = chain[2];
  // Not zero, so that the reset to 0 after choosing a level can be seen.
  game.voPlayer.starCount = 1;
  game.SaveData();
  Press(Key::P);
  ASSERT_TRUE(parents->IsOpen());
  // Reaching chain[2] offers the levels from chain[0] up to and including it, three in all.
  EXPECT_EQ(parents->Levels(), std::vector<std::string>(chain.begin(), chain.begin() + 3));
  SelectRow(Row::Level);
  EXPECT_EQ(parents->LevelChoice(), chain[2]) << "the chooser starts at the level played";
  // The choice stops at the last level reached and does not wrap round to the first.
  for (int i = 0; i < 5; ++i)
    Press(Key::Right);
  EXPECT_EQ(parents->LevelChoice(), chain[2]) << "no level beyond the ones reached";
  EXPECT_EQ(Value("level"), "第3关（共" + std::to_string(chain.size()) + "关）")
      << "the level's number out of the game's levels, not out of those reached";
  Press(Key::Left);
  EXPECT_EQ(Value("level"), "第2关（共" + std::to_string(chain.size()) + "关）");
  // Return takes the choice, closes the screen and loads the level, so the saved level and the
  // stage's level must agree.
  Press(Key::Return);
  EXPECT_FALSE(parents->IsOpen());
  EXPECT_EQ(game.voPlayer.level, chain[1]);
  EXPECT_EQ(game.voPlayer.starCount, 0);
  ASSERT_NE(StageManager::Instance().Level(), nullptr);
  EXPECT_EQ(StageManager::Instance().Level()->ID, chain[1]);
  // Going back does not take away what was reached.
  Press(Key::P);
  // The level played is now chain[1], but the furthest one is stored under its own key and still
  // gives three.
  EXPECT_EQ(parents->Levels().size(), 3U);
  EXPECT_EQ(PersistentStore(road.store.Dir()).GetString(LevelsReached::kStoreKey), chain[2]);
}

TEST_F(ParentsScreenTest, StartingOverAsksTwiceAndMovingAwayAsksAgain) {
  ASSERT_NE(parents, nullptr);
  const std::vector<std::string> chain = LevelsReached::Chain();
  ASSERT_GE(chain.size(), 2U);
  GameManager& game = test::Game();
  game.voPlayer.level = chain[1];
  game.SaveData();
  Press(Key::P);
  SelectRow(Row::StartOver);
  Press(Key::Return);
  Press(Key::Return);
  EXPECT_EQ(parents->StartOverAsked(), 2);
  // Leaving the row drops the count from 2 to 0. Without that, the next Return would be the third
  // and would wipe the progress.
  Press(Key::Up);  // away and back: asked afresh
  Press(Key::Down);
  EXPECT_EQ(parents->StartOverAsked(), 0);
  Press(Key::Return);
  EXPECT_EQ(game.voPlayer.level, chain[1]) << "asked once";
  Press(Key::Return);
  EXPECT_EQ(game.voPlayer.level, chain[1]) << "asked twice";
  EXPECT_TRUE(parents->IsOpen());
  // The third Return in a row on this row is the one that acts; the two before it only count.
  Press(Key::Return);
  EXPECT_FALSE(parents->IsOpen());
  EXPECT_EQ(game.voPlayer.level, chain[0]);
  // Opened afresh on the folder, so it shows what was really written and not what the running game
  // remembers.
  const PersistentStore kept(road.store.Dir());
  EXPECT_EQ(kept.GetString(LevelsReached::kStoreKey), chain[0]) << "reached: the first alone";
  EXPECT_EQ(kept.GetInt("privacy"), 1) << "the consent stays";
  Press(Key::P);
  EXPECT_EQ(parents->Levels().size(), 1U);
}

TEST_F(ParentsScreenTest, TheDocumentsOpenAgainAndScrollByWheel) {
  ASSERT_NE(parents, nullptr);
  Press(Key::P);
  Click("panel/rows/agreement");
  ASSERT_TRUE(parents->DocumentOpen());
  const Node* body = parents->GetNode().Find("document/Viewport/Content/Text");
  EXPECT_THAT(body->GetComponent<Text>()->Value(), ::testing::HasSubstr("摄像头"));
  PointerFrame wheel = test::ClickPointer::AtReference(0.0F, 0.0F);
  wheel.wheel = 1;
  road.keys.pointer = wheel;
  // One notch is given and 30 frames run, yet the text moves by a single kScrollStep: the notch
  // must not count again in each frame.
  for (int i = 0; i < 30; ++i)
    road.Frame();
  EXPECT_FLOAT_EQ(parents->GetNode().Find("document/Viewport/Content")->LocalPosition().y,
                  SViewParents::kScrollStep);
  // The back key closes only the topmost layer, here the document; the screen below would need
  // another press.
  Press(Key::Escape);
  EXPECT_FALSE(parents->DocumentOpen());
  EXPECT_TRUE(parents->IsOpen()) << "back in the screen";
}

}  // namespace
}  // namespace tobbel
