// The win screen on its shipped template, over a small level table of its own
// (tests/fixtures/win_config): "000001" point 0 with 3 stars, "000002" point 4 with 12 stars (a
// level whose map starts at the hero's star), "000003" point 17 with 2 stars, the last level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/ENUM_EVENT.h"
#include "app/Singletons.h"
#include "flow/GameManager.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Text.h"
#include "platform/services/PersistentStore.h"
#include "platform/tween/AnimationPlayer.h"
#include "screens/SViewMapLevelPoint.h"
#include "screens/SViewMapLevelStar.h"
#include "screens/SViewWin.h"
#include "support/GameComponents.h"
#include "support/ProgramGame.h"
#include "support/ProgramScreens.h"
#include "support/StageScene.h"
#include "support/TempStore.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The whole win routine of the longest case here (banner, two stars, two jumps, the point, the
// prompt) with time to spare.
constexpr double kRoutineSeconds = 12.0;

class SViewWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The level table from the fixture, every template and picture from the shipped tree.
    ResourceLoader::Shared().SetRoot(TOBBEL_TEST_FIXTURES "/win_config");
    ResourceLoader::Shared().AddRoot(TOBBEL_RESOURCES_DIR);
    Singletons::ResetForTests();

    test::RegisterGameComponents();

    canvas = scene.Add("Canvas");
    canvas->AddComponent<Canvas>();
    screen = TemplateLoader::Shared().Instantiate("Screens/ViewWin", canvas);
    ASSERT_NE(screen, nullptr);
    win = screen->GetComponent<SViewWin>();
    ASSERT_NE(win, nullptr);
    win->Init();
    ASSERT_TRUE(scene.logs.errors.empty()) << scene.logs.errors.front();
  }
  void TearDown() override { ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR); }

  static void Progress(const std::string& level, std::int32_t stars) {
    test::Game().voPlayer.level = level;
    test::Game().voPlayer.starCount = stars;
  }
  static void Win(std::int32_t stars) { test::StageScene::Post(ENUM_EVENT::GAME_OVER_WIN, stars); }
  void Seconds(double s) { scene.Seconds(s); }
  // The progress as a fresh run would read it from the disk.
  [[nodiscard]] std::string Saved() const {
    return PersistentStore(store_.Dir()).GetString("playerdata").value_or("(nothing saved)");
  }

  [[nodiscard]] Vector3 Hero() const { return win->player->Position(); }
  [[nodiscard]] float HeroFacing() const {
    return win->playerAni->GetNode().Parent()->LocalScale().x;
  }
  [[nodiscard]] static bool Lit(const Handle<SViewMapLevelStar>& star) {
    return star->ani->GetNode().ActiveSelf();
  }
  [[nodiscard]] std::vector<bool> LitStars() const {
    std::vector<bool> lit;
    for (const auto& star : win->pools.listStar)
      lit.push_back(Lit(star));
    return lit;
  }
  // Where index i must lie when the map begins at index `first`.
  [[nodiscard]] static Vector3 MapPos(std::int32_t i, std::int32_t first) {
    const Vector3 p = SViewWin::GetOnePos(i);
    return {p.x, p.y - SViewWin::GetOnePos(first).y, 0.0F};
  }
  template <class View>
  static void ExpectAt(const std::vector<Handle<View>>& list, const std::vector<std::int32_t>& at,
                       std::int32_t first, const char* what) {
    ASSERT_EQ(list.size(), at.size()) << what;
    for (std::size_t k = 0; k < at.size(); ++k) {
      EXPECT_TRUE(Near(list[k]->GetNode().LocalPosition(), MapPos(at[k], first), 1e-3F))
          << what << " " << k << " should sit at index " << at[k];
    }
  }
  [[nodiscard]] std::vector<std::string> Named(const std::string& sound) const {
    std::vector<std::string> out;
    for (const std::string& s : scene.Sounds())
      if (s == sound) out.push_back(s);
    return out;
  }

  test::StageScene scene;
  test::EventLog events{
      {ENUM_EVENT::GAME_OVER_ALL, ENUM_EVENT::VIEW_INFO_SHOW, ENUM_EVENT::Eff_WIN_FLY_LIGHT}};
  Node* canvas = nullptr;
  Node* screen = nullptr;
  SViewWin* win = nullptr;
  test::TempStore store_{"tobbel-win"};
};

TEST_F(SViewWinTest, TheShippedTemplateResolvesEverySetting) {
  EXPECT_TRUE(win->eff && win->mapCan && win->boardCan && win->player && win->playerBar &&
              win->playerAni);
  EXPECT_TRUE(win->playerAni->HasAnimation("vimo_01_idle") &&
              win->playerAni->HasAnimation("vimo_03_jump"));
  EXPECT_TRUE(win->eff->HasAnimation("dzz_cj_win") && win->eff->HasAnimation("dzz_cj_winloop"));
  EXPECT_GT(win->maxY, 0.0F);
  Progress("000001", 0);
  Win(1);
  // The elements' own templates, made for the map, resolve theirs too.
  EXPECT_FALSE(win->pools.listPoint.empty());
  EXPECT_FALSE(win->pools.listStar.empty());
  EXPECT_FALSE(win->pools.listGroup1.empty());
  EXPECT_FALSE(win->pools.listGroup2.empty());
  EXPECT_TRUE(scene.logs.errors.empty()) << scene.logs.errors.front();
}

TEST_F(SViewWinTest, InitHidesTheScreenUntilALevelIsWon) {
  EXPECT_FALSE(screen->ActiveSelf());
  EXPECT_FALSE(win->boardCan->ActiveSelf());
  Progress("000001", 0);
  Win(2);
  EXPECT_TRUE(screen->ActiveInHierarchy());
  EXPECT_EQ(win->AddStarCount, 2);
  EXPECT_FALSE(win->boardCan->ActiveSelf()) << "the banner plays first";
  EXPECT_FALSE(win->playerBar->ActiveSelf());
  ASSERT_NE(win->eff->GetCurrent(0), nullptr);
  EXPECT_EQ(win->eff->GetCurrent(0)->Name(), "dzz_cj_win");
  EXPECT_THAT(scene.Sounds(), ElementsAre("yx_pass"));

  Seconds(2.9);
  EXPECT_TRUE(events.Named(ENUM_EVENT::Eff_WIN_FLY_LIGHT).empty());
  EXPECT_EQ(win->eff->GetCurrent(0)->Name(), "dzz_cj_winloop") << "queued after the pop, looping";
  EXPECT_TRUE(win->eff->GetCurrent(0)->Loop());
  Seconds(0.2);
  EXPECT_EQ(events.Named(ENUM_EVENT::Eff_WIN_FLY_LIGHT).size(), 1U);
  EXPECT_TRUE(win->boardCan->ActiveSelf());
  EXPECT_FALSE(win->eff->GetNode().ActiveSelf());
}

TEST_F(SViewWinTest, MapStartsAtTheLevelPointAndStopsAboveMaxY) {
  Progress("000001", 1);  // the hero stands on the first star, index 1
  win->maxY = 400.0F;     // room for indexes 0 to 7 (index 8 lies 414.7 above index 0)
  Win(1);

  ExpectAt(win->pools.listPoint, {0, 4}, 0, "point");
  ExpectAt(win->pools.listStar, {1, 2, 3, 5, 6, 7}, 0, "star");
  EXPECT_EQ(win->pools.listPoint[0]->GetNode().LocalPosition().y, 0.0F)
      << "the first element drawn";
  EXPECT_TRUE(win->pools.listPoint[0]->imgRed->ActiveSelf()) << "reached";
  EXPECT_FALSE(win->pools.listPoint[1]->imgRed->ActiveSelf()) << "ahead";
  EXPECT_TRUE(win->pools.listPoint[1]->imgGreen->ActiveSelf());
  EXPECT_EQ(win->pools.listPoint[0]->txtNum->Value(), "1");
  EXPECT_EQ(win->pools.listPoint[1]->txtNum->Value(), "2");
  EXPECT_THAT(LitStars(), ElementsAre(true, false, false, false, false, false));
  std::vector<float> facing;
  for (const auto& star : win->pools.listStar)
    facing.push_back(star->GetNode().LocalScale().x);
  EXPECT_THAT(facing, ElementsAre(1, 1, 1, -1, -1, -1));

  EXPECT_TRUE(Near(Hero(), win->pools.listStar[0]->GetNode().Position(), 1e-3F));
  EXPECT_EQ(HeroFacing(), 1.0F);

  // Scenery at the multiples of four: the second kind at 0, the first kind at 4.
  ASSERT_EQ(win->pools.listGroup2.size(), 1U);
  ASSERT_EQ(win->pools.listGroup1.size(), 1U);
  EXPECT_TRUE(Near(win->pools.listGroup2[0]->LocalPosition(), {0.0F, 0.0F, 0.0F}));
  EXPECT_TRUE(Near(win->pools.listGroup1[0]->LocalPosition(), {0.0F, MapPos(4, 0).y, 0.0F}, 1e-3F));
}

TEST_F(SViewWinTest, ALongLevelWithStarsEarnedStartsTheMapAtTheHerosStar) {
  struct Case {
    std::int32_t stars;  // earned in "000002" (12 stars, point 4)
    std::int32_t first;  // the index the map begins at
    std::vector<std::int32_t> points;
    std::vector<std::int32_t> stars_at;
    float facing;
  };
  const Case cases[] = {
      // Some earned: level 2's point and stars 1 are skipped; the hero's star 2 comes first.
      {2, 6, {17}, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19}, -1.0F},
      // None earned yet: the map begins at the level's point as usual, and so ends below the
      // last level's stars (index 18 lies 725.8 above index 4).
      {0, 4, {4, 17}, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, -1.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stars earned " + std::to_string(c.stars));
    screen->SetActive(false);
    Progress("000002", c.stars);
    Win(1);
    ExpectAt(win->pools.listPoint, c.points, c.first, "point");
    ExpectAt(win->pools.listStar, c.stars_at, c.first, "star");
    const Node& firstNode = c.points.front() == c.first ? win->pools.listPoint[0]->GetNode()
                                                        : win->pools.listStar[0]->GetNode();
    EXPECT_EQ(firstNode.LocalPosition().y, 0.0F);
    EXPECT_TRUE(Near(Hero(), firstNode.Position(), 1e-3F));
    EXPECT_EQ(HeroFacing(), c.facing);
    EXPECT_TRUE(Lit(win->pools.listStar[0]) == (c.stars > 0));
    EXPECT_FALSE(Lit(win->pools.listStar[1]));
  }
}

TEST_F(SViewWinTest, WinLightsTheEarnedStarsMovesTheHeroAndSavesTheProgress) {
  struct Case {
    const char* level;
    std::int32_t stars;
    std::int32_t add;
    const char* lit;  // the first stars of listStar after the routine: '*' lit, '.' not
    char heroOn;      // 'p' a point, 's' a star
    std::size_t heroAt;
    float facing;
    const char* saved;
    const char* mapStars;  // the usage record: lit by this win, lit in the level, asked
  };
  const Case cases[] = {
      // More stars than missing: capped at the level's three, the level completes.
      {"000001", 1, 5, "***.", 'p', 1, -1.0F, R"({"level":"000002","starCount":0})", "2_3_3"},
      // No stars: nothing lights, the hero stays, the same progress is saved.
      {"000001", 1, 0, "*...", 's', 0, 1.0F, R"({"level":"000001","starCount":1})", "0_1_3"},
      // The long level with stars earned: the stars to light are listStar 1 on.
      {"000002", 2, 3, "****.", 's', 3, 1.0F, R"({"level":"000002","starCount":5})", "3_5_12"},
      // ... and when it completes, the next level's point is listPoint 0.
      {"000002", 10, 4, "***.", 'p', 0, 1.0F, R"({"level":"000003","starCount":0})", "2_12_12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " with " + std::to_string(c.stars) + " stars wins " +
                 std::to_string(c.add));
    screen->SetActive(false);
    scene.audio.ClearRecords();
    Progress(c.level, c.stars);
    Win(c.add);
    Seconds(kRoutineSeconds);

    const std::string lit = c.lit;
    ASSERT_GE(win->pools.listStar.size(), lit.size());
    for (std::size_t k = 0; k < lit.size(); ++k)
      EXPECT_EQ(Lit(win->pools.listStar[k]), lit[k] == '*') << "listStar " << k;
    const Node& target = c.heroOn == 'p' ? win->pools.listPoint.at(c.heroAt)->GetNode()
                                         : win->pools.listStar.at(c.heroAt)->GetNode();
    EXPECT_TRUE(Near(Hero(), target.Position(), 1e-3F));
    EXPECT_EQ(HeroFacing(), c.facing);
    EXPECT_EQ(win->playerAni->GetCurrent(0)->Name(), "vimo_01_idle");
    EXPECT_TRUE(win->playerBar->ActiveSelf());
    EXPECT_EQ(Saved(), c.saved);
    EXPECT_EQ(test::Game().voPlayer.ToJson(), c.saved);
    const auto mapRecords = test::StageScene::LogRecords("LOGE_MAP_STARS");
    ASSERT_FALSE(mapRecords.empty());
    EXPECT_THAT(mapRecords.back(), ElementsAre("LOGE_MAP_STARS", c.level, c.mapStars));
    // The star the hero stands on was lit before.
    const auto newlyLit = static_cast<std::size_t>(std::count(lit.begin(), lit.end(), '*') - 1);
    EXPECT_EQ(Named("yx_fillstar").size(), newlyLit);
    EXPECT_EQ(Named("yx_light").size(), newlyLit > 0 ? 1U : 0U);
    EXPECT_TRUE(screen->ActiveSelf()) << "waiting for the jump";
  }
  EXPECT_TRUE(events.Named(ENUM_EVENT::GAME_OVER_ALL).empty());
}

TEST_F(SViewWinTest, StarFillSendsTwoBloomsFromTheTopLeftCornerToTheFirstStar) {
  Progress("000001", 0);
  Win(2);
  Seconds(2.95);
  std::vector<Node*> blooms;
  for (int frame = 0; frame < 6 && blooms.empty(); ++frame) {
    scene.Frames(1);
    for (const auto& child : canvas->Children())
      if (child->Name() == "Eff_Bloom_UI") blooms.push_back(child.get());
  }
  ASSERT_EQ(blooms.size(), 2U) << "both made as children of the screen's parent";
  const Vector3 star = win->pools.listStar[0]->GetNode().Position();
  for (Node* bloom : blooms) {
    // Set out from (50..99 - 960, 540 - 50..99) on the 1920 x 1080 reference canvas; one frame
    // of flight takes them less than a tenth of the way to the star.
    const Vector3 p = bloom->LocalPosition();
    EXPECT_LT(p.x, -760.0F);
    EXPECT_GT(p.y, 340.0F);
  }
  EXPECT_FALSE(Lit(win->pools.listStar[0])) << "lit only once the blooms have arrived";
  Seconds(0.5);
  EXPECT_TRUE(Near(blooms[0]->Position(), star, 1e-3F)) << "the first flies for 0.5 s";
  EXPECT_FALSE(Near(blooms[1]->Position(), star, 1.0F)) << "the second for 0.8 s";
  Seconds(0.3);
  EXPECT_TRUE(Near(blooms[1]->Position(), star, 1e-3F));
  EXPECT_TRUE(Lit(win->pools.listStar[0]));
  EXPECT_FALSE(Lit(win->pools.listStar[1]));
  Seconds(0.8);
  EXPECT_TRUE(Lit(win->pools.listStar[1]));
}

TEST_F(SViewWinTest, CompletingTheLastLevelRestartsTheProgressAndHandsOverWithoutWaiting) {
  Progress("000003", 1);
  Win(4);
  Seconds(kRoutineSeconds);
  EXPECT_EQ(Saved(), R"({"level":"000001","starCount":0})");
  EXPECT_EQ(events.Named(ENUM_EVENT::GAME_OVER_ALL).size(), 1U);
  EXPECT_FALSE(screen->ActiveSelf());
  // The hero ends on the last star: there is no next point to go to.
  EXPECT_TRUE(Near(Hero(), win->pools.listStar[1]->GetNode().Position(), 1e-3F));

  scene.Push(Move::Up);
  Seconds(1.0);
  EXPECT_TRUE(events.Named(ENUM_EVENT::VIEW_INFO_SHOW).empty()) << "nobody waits for a jump";
}

TEST_F(SViewWinTest, AJumpStartsTheNextPlayOnceAndOnlyAfterTheRoutine) {
  Progress("000001", 2);
  Win(1);
  Seconds(4.0);
  scene.Push(Move::Up);  // still lighting stars: not listened to yet
  Seconds(kRoutineSeconds);
  EXPECT_TRUE(events.Named(ENUM_EVENT::VIEW_INFO_SHOW).empty());
  EXPECT_TRUE(test::StageScene::LogRecords("LOGE_START_BTN").empty());

  scene.Push(Move::Up);
  EXPECT_EQ(win->playerAni->GetCurrent(0)->Name(), "vimo_03_jump");
  EXPECT_FALSE(win->playerAni->GetCurrent(0)->Loop());
  Seconds(0.4);
  scene.Push(Move::Up);  // within the 0.8 s jump
  EXPECT_TRUE(events.Named(ENUM_EVENT::VIEW_INFO_SHOW).empty());
  Seconds(0.5);
  EXPECT_EQ(events.Named(ENUM_EVENT::VIEW_INFO_SHOW).size(), 1U);
  EXPECT_EQ(test::StageScene::LogRecords("LOGE_START_BTN").size(), 1U);
  EXPECT_EQ(Named("yx_confirm").size(), 1U);
  EXPECT_FALSE(screen->ActiveSelf());
  ASSERT_NE(test::StageScene::Stage().Level(), nullptr);
  EXPECT_EQ(test::StageScene::Stage().Level()->ID, "000002") << "the saved next level";

  scene.Push(Move::Up);  // now the stage's, not the screen's
  Seconds(1.0);
  EXPECT_EQ(events.Named(ENUM_EVENT::VIEW_INFO_SHOW).size(), 1U);
}

TEST_F(SViewWinTest, ARepeatedLevelStartsAgainOnTheJump) {
  Progress("000001", 1);
  Win(0);
  Seconds(kRoutineSeconds);
  scene.Push(Move::Up);
  Seconds(1.0);
  ASSERT_NE(test::StageScene::Stage().Level(), nullptr);
  EXPECT_EQ(test::StageScene::Stage().Level()->ID, "000001");
  EXPECT_EQ(Saved(), R"({"level":"000001","starCount":1})");
}

TEST_F(SViewWinTest, PoolsHandTheSameElementsBackOnTheNextShowing) {
  Progress("000001", 0);
  Win(1);
  const std::size_t made = win->mapCan->ChildCount();
  std::vector<const SViewMapLevelPoint*> points;
  for (const auto& p : win->pools.listPoint)
    points.push_back(p.Get());
  std::vector<const SViewMapLevelStar*> stars;
  for (const auto& s : win->pools.listStar)
    stars.push_back(s.Get());
  const Node* group2 = win->pools.listGroup2.at(0).Get();
  ASSERT_GT(stars.size(), 3U);

  // A shorter map: the last level's point and two stars.
  screen->SetActive(false);
  Progress("000003", 0);
  Win(1);
  EXPECT_EQ(win->mapCan->ChildCount(), made) << "nothing new made";
  ASSERT_EQ(win->pools.listPoint.size(), 1U);
  ASSERT_EQ(win->pools.listStar.size(), 2U);
  EXPECT_EQ(win->pools.listPoint[0].Get(), points[0]) << "the oldest of the pool first";
  EXPECT_EQ(win->pools.listStar[0].Get(), stars[0]);
  EXPECT_EQ(win->pools.listStar[1].Get(), stars[1]);
  EXPECT_EQ(win->pools.listPoint[0]->txtNum->Value(), "3");
  EXPECT_FALSE(Lit(win->pools.listStar[0])) << "a reused star takes its new state";
  EXPECT_EQ(win->pools.poolStar.size(), stars.size() - 2);
  for (const auto& pooled : win->pools.poolStar)
    EXPECT_FALSE(pooled->GetNode().ActiveSelf());
  EXPECT_TRUE(win->pools.listGroup1.empty()) << "17 to 19 hold no multiple of four above 16";
  EXPECT_TRUE(win->pools.listGroup2.empty());
  EXPECT_FALSE(group2->ActiveSelf());
}

TEST_F(SViewWinTest, MissingSettingsAreLoggedAndTheProgressStillMovesOn) {
  scene.logs.errors.clear();
  Node* bare = canvas->CreateChild("bare");
  bare->SetActive(false);
  auto* view = test::AddWithServices<SViewWin>(*bare, test::ProgramScreensWithoutMoves());
  view->Configure({{"mapCan", "nowhere"}, {"maxY", "high"}});
  for (const char* key : {"eff", "mapCan", "boardCan", "player", "playerBar", "playerAni",
                          "pointPref", "starPref", "bgGroup1", "bgGroup2", "maxY"}) {
    EXPECT_THAT(scene.logs.errors, Contains(AllOf(HasSubstr("SViewWin"), HasSubstr(key)))) << key;
  }
  view->Init();
  scene.engine.GetScene().Destroy(screen);  // only the bare screen answers the win
  scene.Frames(1);
  Progress("000001", 2);
  Win(1);
  EXPECT_TRUE(bare->ActiveSelf());
  EXPECT_THAT(scene.logs.errors, Contains(HasSubstr("cannot make a map point")));
  Seconds(kRoutineSeconds);
  EXPECT_EQ(Saved(), R"({"level":"000002","starCount":0})");
}

}  // namespace
}  // namespace tobbel
