/*
 * Posts GAME_OVER_FAIL to the fail screen and runs simulated time to see the lose banner, its
 * sound and the restart three seconds later. The constructor starts a real level from saved
 * progress, so a restart shows as a different level object in the stage. The tests check both
 * sides of the three seconds, that hiding the screen cancels the pending restart, and that the
 * saved progress comes through unchanged.
 */
#include "screens/SViewFail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ENUM_EVENT.h"
#include "flow/GameManager.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/PersistentStore.h"
#include "platform/tween/AnimationPlayer.h"
#include "screens/ScreenStack.h"
#include "support/GameComponents.h"
#include "support/ProgramGame.h"
#include "support/ProgramScreens.h"
#include "support/StageScene.h"
#include "support/TempStore.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The shipped fail screen under a canvas in a level scene, with the saved progress in a store of
// its own at level "000002" with 2 stars, and that level being played.
class SViewFailTest : public test::StageScene, public ::testing::Test {
 protected:
  // The order matters. The progress is saved before its text is read back, the screen is set up
  // before the game starts, and the sounds are cleared last, so that the tests hear only what the
  // fail screen plays.
  SViewFailTest() {
    GameManager& game = test::Game();
    game.voPlayer.level = "000002";
    game.voPlayer.starCount = 2;
    game.SaveData();
    saved_ = PersistentStore::Shared().GetString("playerdata").value_or("");

    test::RegisterGameComponents();
    Node* canvas = Add("Canvas");
    canvas->AddComponent<Canvas>();
    Node* root = TemplateLoader::Shared().Instantiate("Screens/ViewFail", canvas);
    if (root != nullptr) fail = root->GetComponent<SViewFail>();
    if (fail != nullptr) fail->Init();

    game.Start();
    SkipOpening();
    Frames(1);
    audio.ClearRecords();
  }

  [[nodiscard]] Node& Screen() const { return fail->GetNode(); }
  // Counts exact matches, so sounds from the restarted level do not disturb the result.
  [[nodiscard]] long Played(std::string_view sound) const {
    const auto all = Sounds();
    return std::count(all.begin(), all.end(), sound);
  }

  SViewFail* fail = nullptr;
  // The progress text as first saved, compared at the end with what the store's folder holds after
  // a restart.
  std::string saved_;
  test::TempStore store_{"tobbel-fail"};
};

TEST_F(SViewFailTest, TemplateSettingsResolveAndInitHides) {
  ASSERT_NE(fail, nullptr);
  ASSERT_NE(fail->Banner(), nullptr);
  EXPECT_TRUE(fail->Banner()->HasAnimation(SViewFail::kLoseAnimation));
  EXPECT_TRUE(fail->Banner()->HasAnimation(SViewFail::kLoseLoopAnimation));
  EXPECT_FALSE(Screen().ActiveSelf());
  EXPECT_THAT(logs.errors, IsEmpty());
}

TEST_F(SViewFailTest, MissingBannerIsLoggedAndTheScreenStillRestarts) {
  Node* other = Add("Other");
  auto* bare = test::AddWithServices<SViewFail>(*other, test::ProgramScreens());
  bare->Configure({{"eff", "no/banner"}});
  EXPECT_THAT(logs.errors, ElementsAre(HasSubstr("no/banner")));
  bare->Init();
  // Holding the shared pointer keeps the lost level alive, so the new one cannot get the same
  // address and pass for it.
  const auto lost = Stage().Level();
  // The shipped screen answers this event too, so the bare node's own active state is checked
  // beside the new level.
  Post(ENUM_EVENT::GAME_OVER_FAIL);
  EXPECT_TRUE(other->ActiveSelf());
  Seconds(3.1);
  EXPECT_FALSE(other->ActiveSelf());
  EXPECT_NE(Stage().Level(), lost);
}

TEST_F(SViewFailTest, GivenTheScreenStackItOpensAndClosesOnIt) {
  ScreenStack stack;
  // The constructor has already called Init without a stack; this second call hands one over.
  // Showing then puts the node on top of it and closing takes it off again.
  fail->Init(&stack);
  Post(ENUM_EVENT::GAME_OVER_FAIL);
  EXPECT_EQ(stack.Top(), &Screen());
  Seconds(3.1);
  EXPECT_EQ(stack.Depth(), 0U);
  EXPECT_FALSE(Screen().ActiveSelf());
}

TEST_F(SViewFailTest, ShowingPlaysTheLoseBannerAndItsSound) {
  Post(ENUM_EVENT::GAME_OVER_FAIL);
  EXPECT_TRUE(Screen().ActiveSelf());
  EXPECT_THAT(Sounds(), ElementsAre(SViewFail::kFailSound));
  const TrackEntry* lose = fail->Banner()->GetCurrent(0);
  ASSERT_NE(lose, nullptr);
  EXPECT_EQ(lose->Name(), SViewFail::kLoseAnimation);
  // The lose animation plays once and its loop version follows on the same track, so the banner
  // never stands still while the screen waits.
  EXPECT_FALSE(lose->Loop());
  Seconds(1.5);  // past the single play
  const TrackEntry* loop = fail->Banner()->GetCurrent(0);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->Name(), SViewFail::kLoseLoopAnimation);
  EXPECT_TRUE(loop->Loop());
}

TEST_F(SViewFailTest, ThreeSecondsLaterTheSavedLevelStartsAnewAndTheScreenHides) {
  const std::shared_ptr<DataStage> lost = Stage().Level();
  ASSERT_NE(lost, nullptr);
  const Node* lostScene = Stage().SceneRoot();
  test::EventLog starts({ENUM_EVENT::VIEW_INFO_SHOW});
  Post(ENUM_EVENT::GAME_OVER_FAIL);
  // Checked at 2.9 s and again at 3.1 s, so the restart must fall between the two.
  Seconds(2.9);
  EXPECT_TRUE(Screen().ActiveSelf());
  EXPECT_EQ(Stage().Level(), lost);
  EXPECT_THAT(starts.seen, IsEmpty());

  Seconds(0.2);
  EXPECT_FALSE(Screen().ActiveSelf());
  EXPECT_EQ(starts.seen.size(), 1U);
  ASSERT_NE(Stage().Level(), nullptr);
  EXPECT_NE(Stage().Level(), lost) << "a new build";
  EXPECT_NE(Stage().SceneRoot(), lostScene) << "with a new level scene";
  EXPECT_EQ(Stage().Level()->ID, "000002") << "of the level that was lost";
  EXPECT_EQ(test::Game().voPlayer.level, "000002");
  EXPECT_EQ(test::Game().voPlayer.starCount, 2);
  // Read through a new store on the same folder: losing must leave the level and the stars on disk
  // as they were.
  EXPECT_EQ(PersistentStore(store_.Dir()).GetString("playerdata"), saved_);
  EXPECT_EQ(Played(SViewFail::kFailSound), 1);
}

TEST_F(SViewFailTest, EveryShowingRestartsOnceAndHidingEarlyCancelsIt) {
  const auto lost = Stage().Level();
  Post(ENUM_EVENT::GAME_OVER_FAIL);
  Seconds(2.0);
  Screen().SetActive(false);
  // Four seconds have now passed since the event, so a restart that had survived the hiding would
  // have happened.
  Seconds(2.0);
  EXPECT_EQ(Stage().Level(), lost) << "hiding stopped the restart";

  Post(ENUM_EVENT::GAME_OVER_FAIL);
  EXPECT_EQ(Played(SViewFail::kFailSound), 2);
  Seconds(2.0);
  EXPECT_EQ(Stage().Level(), lost) << "counted from this showing";
  // That makes 3.1 s since the second showing. The check before it, at 2.0 s, shows that the time
  // spent in the first showing does not count.
  Seconds(1.1);
  const auto restarted = Stage().Level();
  EXPECT_NE(restarted, lost);
  // Longer than another full delay, so a restart that repeated itself would replace the level
  // again.
  Seconds(4.0);
  EXPECT_EQ(Stage().Level(), restarted) << "one restart per showing";
}

}  // namespace
}  // namespace tobbel
