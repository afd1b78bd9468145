/*
 * Drives a stage through events and frames and checks what it leaves behind: row and column, the
 * hero's value and place, sounds, posted events, log records and the numbers on the cells. Many
 * tests open a small six-row level, clear the records the opening made, push a move and wait until
 * moves are open again. Two parameter tables hold the rules for moves and for monster strength;
 * the strength tests call the calculation directly on a level that was not started. The listener
 * table and the hero's column outlive a level start, so several tests start more than one level.
 */
#include "stage/StageManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/MoveEvents.h"
#include "flow/GameManager.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"
#include "platform/tween/Ease.h"
#include "stage/Player.h"
#include "stage/SNumbers.h"
#include "stage/ViewPlatform.h"
#include "support/ProgramGame.h"
#include "support/ProgramServices.h"
#include "support/StageScene.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"

namespace tobbel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A side runs from -1 to 1 and its column lies at kGap * side, so side 1 is x = 3 and side -1 is x
// = -3.
constexpr float kGap = 3.0F;
// On row r the hero's height is kRowHeight * (r + 1), because it stands on top of the cell: 2.2 on
// row 0 and 8.8 on row 3. The ground counts as row -1.
constexpr float kRowHeight = 2.2F;

// Two questions on six rows:
//   row 5  .    BOSS  .
//   row 4  +1   +10   +2     upper halves of the pairs
//   row 3  +3   +5    -1     combined pairs
//   row 2  .    MON   .
//   row 1  +1   .     .
//   row 0  +2   +4    .
std::shared_ptr<DataStage> TwoQuestions(const std::string& id = "900001") {
  // The list names the monster rows. A monster sits in the middle column, and cells lie in GridMap
  // at 3 * row + column, so the two are at index 7 and index 16.
  auto level = test::StageScene::SketchLevel(id, 6, {2, 5});
  using S = test::StageScene;
  S::SetCell(*level, 0, 0, TYPE_GRID::PLATFORM, "+", 2);
  S::SetCell(*level, 0, 1, TYPE_GRID::PLATFORM, "+", 4);
  S::SetCell(*level, 1, 0, TYPE_GRID::PLATFORM, "+", 1);
  // Columns here count from 0 to 2, one more than the hero's side. A hero with 5 that lands on the
  // pair in column 2 then has 4, from the lower half alone, while the strength calculation takes
  // both halves: 8 - 1 + 2 = 9.
  S::SetCell(*level, 3, 0, TYPE_GRID::PLATFORM_COMBINE, "+", 3);
  S::SetCell(*level, 3, 1, TYPE_GRID::PLATFORM_COMBINE, "+", 5);
  S::SetCell(*level, 3, 2, TYPE_GRID::PLATFORM_COMBINE, "-", 1);
  S::SetCell(*level, 4, 0, TYPE_GRID::PLATFORM_COMBINE_SUB, "+", 1);
  S::SetCell(*level, 4, 1, TYPE_GRID::PLATFORM_COMBINE_SUB, "+", 10);
  S::SetCell(*level, 4, 2, TYPE_GRID::PLATFORM_COMBINE_SUB, "+", 2);
  return level;
}

class StageManagerTest : public ::testing::Test, public test::StageScene {
 protected:
  StageManagerTest()
      : events({ENUM_EVENT::DOEFFECT_OVER, ENUM_EVENT::GAME_START_GO, ENUM_EVENT::HEART_CHANGE}) {}

  // Starts the level and ends its opening at once.
  void Open(const std::shared_ptr<DataStage>& level) {
    // The ASSERT leaves only this helper when it fails; the calling test goes on with a level
    // whose moves are shut.
    StartLevel(level);
    SkipOpening();
    ASSERT_TRUE(Stage().CanMove());
  }
  // Forgets what happened so far.
  void Forget() {
    // Clears records only; the level, the hero's place and the stage's state stay as they are.
    // Without it the opening's sounds, events and log records would mix with those of the move
    // under test.
    events.seen.clear();
    audio.ClearRecords();
    DataLogManagerForCore::Ins().ListTask.clear();
  }
  [[nodiscard]] float HeroX() const { return Stage().Hero()->GetTrans()->LocalPosition().x; }
  [[nodiscard]] Vector3 HeroAt() const { return Stage().Hero()->GetTrans()->LocalPosition(); }

  test::EventLog events;
};

// ---- movement rules ----

enum class Outcome { Bump, Teeter, Step, Jump, Land, Fight, Nothing };

struct MoveCase {
  const char* name;
  std::int32_t row;
  std::int32_t side;
  Move event;
  Outcome outcome;
  std::int32_t rowAfter;
  std::int32_t sideAfter;
  std::int32_t hpAfter;  // the hero's value after a landing (5 otherwise)
};

// GoogleTest finds this by its name and the argument's type and prints the case with it, instead
// of the bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class MoveRuleTest : public StageManagerTest, public ::testing::WithParamInterface<MoveCase> {};

// Puts the hero straight onto its start row, so no cell below has changed its value of 5 and the
// table can give exact results. Then it sends one move and reads the stage twice: right after it
// and after up to two seconds. What is checked for every case comes first; the switch adds what
// belongs to the outcome.
TEST_P(MoveRuleTest, MovesFollowTheRuleOfWhereTheHeroStands) {
  const MoveCase& c = GetParam();
  const auto level = TwoQuestions();
  Open(level);
  PlaceHero(c.row, c.side);
  Forget();

  Push(c.event);
  // Read before the wait, because afterwards a move that shut and re-opened looks the same as one
  // that never shut. Push runs a frame itself, so this is the state one frame after the event.
  const bool openRightAfter = Stage().CanMove();
  // A fight takes about two and a half seconds; every other move is over well within two.
  const bool reopened = UntilCanMove(2.0);

  // Every move is logged once with the level and the event, allowed or not.
  EXPECT_THAT(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION),
              ElementsAre(ElementsAre(std::string(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION), "900001",
                                      std::string(MoveEvents::NameOf(c.event)))));
  // These hold for the fight as well, although it is still running: the hero already counts as
  // standing on the monster's row, with its value still 5.
  EXPECT_EQ(Stage().Row(), c.rowAfter);
  EXPECT_EQ(Stage().Side(), c.sideAfter);
  EXPECT_EQ(level->CurHp, c.hpAfter);

  const std::vector<std::string> sounds = Sounds();
  const auto overs = events.Named(ENUM_EVENT::DOEFFECT_OVER).size();
  const bool bumped = std::ranges::count(sounds, "yx_kongqiqiang") == 1;
  const bool teetered = std::ranges::count(sounds, "yx_vimoshake") == 1;
  switch (c.outcome) {
    case Outcome::Bump:
    case Outcome::Teeter:
      EXPECT_FALSE(openRightAfter);
      EXPECT_TRUE(reopened);
      EXPECT_EQ(bumped, c.outcome == Outcome::Bump) << "the wall's sound";
      EXPECT_EQ(teetered, c.outcome == Outcome::Teeter) << "the trembling's sound";
      EXPECT_EQ(overs, 1U) << "the refused move ends with DOEFFECT_OVER";
      EXPECT_FLOAT_EQ(HeroX(), kGap * static_cast<float>(c.side)) << "back on its column";
      break;
    case Outcome::Step:
      EXPECT_FALSE(openRightAfter);
      EXPECT_TRUE(reopened);
      EXPECT_THAT(sounds, ElementsAre("yx_vimostep"));
      EXPECT_EQ(overs, 0U) << "a step re-opens moves by itself";
      EXPECT_FLOAT_EQ(HeroX(), kGap * static_cast<float>(c.sideAfter));
      break;
    case Outcome::Jump:
      EXPECT_TRUE(openRightAfter) << "a jump in place leaves moves open";
      EXPECT_THAT(sounds, ElementsAre("yx_vimojump"));
      EXPECT_EQ(Stage().Hero()->GetRole()->GetCurrent(0)->Name(), "vimo_03_jump");
      break;
    case Outcome::Land:
      EXPECT_FALSE(openRightAfter);
      EXPECT_TRUE(reopened);
      EXPECT_THAT(sounds, ElementsAre("yx_vimojump", "yx_touchnum"));
      EXPECT_EQ(overs, 1U) << "the value update re-opens moves";
      EXPECT_TRUE(Near(HeroAt(), {kGap * static_cast<float>(c.sideAfter),
                                  kRowHeight * static_cast<float>(c.rowAfter + 1), 0.0F}));
      break;
    case Outcome::Fight:
      EXPECT_FALSE(openRightAfter);
      EXPECT_FALSE(reopened) << "the fight holds moves for longer than the wait";
      EXPECT_EQ(engine.Routines().CountOf(*launcher), 1U) << "the fight runs on the Launcher";
      EXPECT_TRUE(Near(HeroAt(), {kGap * static_cast<float>(c.sideAfter),
                                  kRowHeight * static_cast<float>(c.rowAfter + 1), 0.0F}));
      break;
    case Outcome::Nothing:
      EXPECT_TRUE(openRightAfter);
      EXPECT_THAT(sounds, IsEmpty());
      EXPECT_EQ(overs, 0U);
      EXPECT_FLOAT_EQ(HeroX(), kGap * static_cast<float>(c.side));
      break;
  }
}

constexpr Move kL = Move::Left;
constexpr Move kR = Move::Right;
constexpr Move kU = Move::Up;
constexpr Move kD = Move::Down;

// The values follow from a hero with 5 on the sketched level. From the ground in the middle it
// lands on +4 and has 9; from row 0 on the left it lands on +1 and has 6. A plain cell trembles
// beside a gap, while the ground's edges and both sides of a combined cell act as a wall. The
// monster row can be walked on its whole width though only the middle holds a cell, and an Up from
// row 4 fights in each of the three columns. The case names become part of the test names and so
// must differ.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveRuleTest,
    ::testing::Values(
        MoveCase{"ground_left_edge_bumps", -1, -1, kL, Outcome::Bump, -1, -1, 5},
        MoveCase{"ground_right_edge_bumps", -1, 1, kR, Outcome::Bump, -1, 1, 5},
        MoveCase{"ground_steps_left", -1, 0, kL, Outcome::Step, -1, -1, 5},
        MoveCase{"ground_steps_right", -1, 0, kR, Outcome::Step, -1, 1, 5},
        MoveCase{"cell_teeters_at_the_left_edge", 0, -1, kL, Outcome::Teeter, 0, -1, 5},
        MoveCase{"cell_steps_to_a_neighbour_cell", 0, -1, kR, Outcome::Step, 0, 0, 5},
        MoveCase{"cell_steps_left", 0, 0, kL, Outcome::Step, 0, -1, 5},
        MoveCase{"cell_teeters_at_an_empty_neighbour", 0, 0, kR, Outcome::Teeter, 0, 0, 5},
        MoveCase{"monster_row_steps_left", 2, 0, kL, Outcome::Step, 2, -1, 5},
        MoveCase{"monster_row_steps_right", 2, 0, kR, Outcome::Step, 2, 1, 5},
        MoveCase{"monster_row_steps_in_from_the_edge", 2, -1, kR, Outcome::Step, 2, 0, 5},
        MoveCase{"monster_row_teeters_at_the_left_edge", 2, -1, kL, Outcome::Teeter, 2, -1, 5},
        MoveCase{"monster_row_teeters_at_the_right_edge", 2, 1, kR, Outcome::Teeter, 2, 1, 5},
        MoveCase{"combined_cell_bumps_left", 3, 0, kL, Outcome::Bump, 3, 0, 5},
        MoveCase{"combined_cell_bumps_right", 3, 0, kR, Outcome::Bump, 3, 0, 5},
        MoveCase{"combined_cell_bumps_at_the_left_edge", 3, -1, kL, Outcome::Bump, 3, -1, 5},
        MoveCase{"combined_cell_bumps_at_the_right_edge", 3, 1, kR, Outcome::Bump, 3, 1, 5},
        MoveCase{"upper_half_of_a_pair_steps", 4, 0, kL, Outcome::Step, 4, -1, 5},
        MoveCase{"upper_half_teeters_at_the_edge", 4, 1, kR, Outcome::Teeter, 4, 1, 5},
        MoveCase{"up_from_the_ground_lands", -1, 0, kU, Outcome::Land, 0, 0, 9},
        MoveCase{"up_under_nothing_jumps_in_place", -1, 1, kU, Outcome::Jump, -1, 1, 5},
        MoveCase{"up_with_no_cell_above_jumps_in_place", 0, 0, kU, Outcome::Jump, 0, 0, 5},
        MoveCase{"up_onto_the_cell_above_lands", 0, -1, kU, Outcome::Land, 1, -1, 6},
        MoveCase{"up_from_a_monster_row_lands_on_a_pair", 2, 1, kU, Outcome::Land, 3, 1, 4},
        MoveCase{"up_from_the_last_option_row_fights", 1, -1, kU, Outcome::Fight, 2, -1, 5},
        MoveCase{"up_to_the_boss_from_the_left", 4, -1, kU, Outcome::Fight, 5, -1, 5},
        MoveCase{"up_to_the_boss_from_the_middle", 4, 0, kU, Outcome::Fight, 5, 0, 5},
        MoveCase{"up_to_the_boss_from_the_right", 4, 1, kU, Outcome::Fight, 5, 1, 5},
        MoveCase{"down_is_only_logged", 0, 0, kD, Outcome::Nothing, 0, 0, 5},
        MoveCase{"down_on_the_ground_is_only_logged", -1, 1, kD, Outcome::Nothing, -1, 1, 5}),
    [](const auto& param) { return std::string(param.param.name); });

// A child moving quickly (or quick key presses): a move made while the hero still steps is kept,
// the latest one only, and done as soon as the step is over.
TEST_F(StageManagerTest, AMoveDuringAStepIsDoneNextTheLatestOnly) {
  Open(TwoQuestions());
  Forget();
  Push(Move::Right);  // a step: half a second
  Push(Move::Up);
  Push(Move::Left);  // the latest: this one is held
  EXPECT_EQ(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION).size(), 3U) << "every move is logged";
  // The side changes when a step starts, not when it ends, so it is 1 here while the hero is still
  // on its way.
  EXPECT_EQ(Stage().Side(), 1);
  ASSERT_TRUE(UntilCanMove(1.0));
  EXPECT_EQ(Stage().Side(), 0) << "the held step back came right after the first";
  ASSERT_TRUE(UntilCanMove(1.0));
  EXPECT_EQ(Stage().Side(), 0);
  // Had the Up been kept as well, it would show as a yx_vimojump among the sounds, or as row 0 if
  // it was done from the middle column, where a cell lies above.
  EXPECT_EQ(Stage().Row(), -1) << "the jump in between was replaced";
  EXPECT_THAT(Sounds(), ElementsAre("yx_vimostep", "yx_vimostep"));
  Frames(60);
  EXPECT_THAT(Sounds(), ElementsAre("yx_vimostep", "yx_vimostep")) << "nothing more was held";
}

TEST_F(StageManagerTest, MovesWhileAnEffectRunsOrAfterTheEndAreLoggedAndIgnored) {
  Open(TwoQuestions());
  Forget();
  // DOEFFECT_BEGIN closes the moves until DOEFFECT_OVER.
  Post(ENUM_EVENT::DOEFFECT_BEGIN);
  // A move made during a step is held and done later, but one made during an effect is dropped. To
  // tell the two apart, the test waits a second after re-opening before it looks at the side
  // again.
  Push(Move::Left);
  EXPECT_EQ(Stage().Side(), 0);
  Post(ENUM_EVENT::DOEFFECT_OVER);
  EXPECT_TRUE(Stage().CanMove());
  Frames(60);
  EXPECT_EQ(Stage().Side(), 0) << "a move in an effect is not held for after it";
  EXPECT_THAT(Sounds(), IsEmpty());

  // After game over nothing moves and DOEFFECT_OVER does not re-open.
  Post(ENUM_EVENT::GAME_OVER_FAIL);
  EXPECT_FALSE(Stage().CanMove());
  EXPECT_TRUE(Stage().GameOver());
  Post(ENUM_EVENT::DOEFFECT_OVER);
  EXPECT_FALSE(Stage().CanMove());
  Forget();
  Push(Move::Left);
  Frames(60);
  EXPECT_EQ(Stage().Side(), 0);
  EXPECT_THAT(Sounds(), IsEmpty());
  EXPECT_EQ(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION).size(), 1U);
}

TEST_F(StageManagerTest, GameOverHandsTheCameraBack) {
  Open(TwoQuestions());
  ASSERT_NE(Stage().VCam(), nullptr);
  EXPECT_TRUE(Stage().VCam()->ActiveSelf());
  Post(ENUM_EVENT::GAME_OVER_WIN, 3);
  EXPECT_FALSE(Stage().VCam()->ActiveSelf());
  EXPECT_TRUE(Stage().GameOver());
  EXPECT_FALSE(Stage().CanMove());
  // The win screen's board comes: the level's hero goes; the next level's stands again.
  EXPECT_TRUE(Stage().Hero()->GetTrans()->ActiveSelf());
  Post(ENUM_EVENT::Eff_WIN_FLY_LIGHT);
  EXPECT_FALSE(Stage().Hero()->GetTrans()->ActiveSelf());
  Open(TwoQuestions());
  // ActiveInHierarchy also needs every parent to be active, so it fails if the hero was switched
  // on under a parent that is not.
  EXPECT_TRUE(Stage().Hero()->GetTrans()->ActiveInHierarchy());
}

// PLAYER_BIND_POS places the hero at once, but just on row -1. The test tries it in the flight,
// after it, with a value outside -1 to 1, with none, and last from row 0.
TEST_F(StageManagerTest, BindPosPlacesTheHeroOnlyWhileItIsOnTheGround) {
  StartLevel(TwoQuestions());
  // During the opening flight too: only the row counts.
  Post(ENUM_EVENT::PLAYER_BIND_POS, 1);
  EXPECT_EQ(Stage().Side(), 1);
  EXPECT_FLOAT_EQ(HeroX(), kGap);
  SkipOpening();
  Post(ENUM_EVENT::PLAYER_BIND_POS, -1);
  EXPECT_EQ(Stage().Side(), -1);
  EXPECT_FLOAT_EQ(HeroX(), -kGap);
  // Not a column: ignored.
  Post(ENUM_EVENT::PLAYER_BIND_POS, 2);
  Post(ENUM_EVENT::PLAYER_BIND_POS);
  EXPECT_EQ(Stage().Side(), -1);

  Push(Move::Up);  // onto row 0, column 0
  ASSERT_TRUE(UntilCanMove(1.0));
  ASSERT_EQ(Stage().Row(), 0);
  // The hero is on row 0 at side -1. An event that was obeyed would set side 0 and x = 0, so both
  // checks below would see it.
  Post(ENUM_EVENT::PLAYER_BIND_POS, 0);
  EXPECT_EQ(Stage().Side(), -1);
  EXPECT_FLOAT_EQ(HeroX(), -kGap);
}

TEST_F(StageManagerTest, ListenersAreRegisteredOnceAcrossLevelStarts) {
  Open(TwoQuestions());
  Push(Move::Right);
  ASSERT_TRUE(UntilCanMove(1.0));
  Push(Move::Up);  // jumps in place: nothing above column 2
  Frames(1);

  Open(TwoQuestions("900002"));
  // The row starts again on the ground; the column is kept.
  EXPECT_EQ(Stage().Row(), -1);
  EXPECT_EQ(Stage().Side(), 1);
  EXPECT_FLOAT_EQ(HeroX(), kGap);
  for (std::string_view name :
       {ENUM_EVENT::DOEFFECT_BEGIN, ENUM_EVENT::DOEFFECT_OVER, ENUM_EVENT::GAME_OVER_WIN,
        ENUM_EVENT::GAME_OVER_FAIL, ENUM_EVENT::PLAYER_BIND_POS, ENUM_EVENT::Eff_WIN_FLY_LIGHT}) {
    // Listeners live in a shared table keyed by event name. Counting those whose receiver is this
    // stage finds a second registration even where handling an event twice would change nothing to
    // be seen.
    const auto& map = EventRegister::DicListoner();
    const auto it = map.find(name);
    ASSERT_NE(it, map.end()) << name;
    EXPECT_EQ(std::ranges::count_if(*it->second,
                                    [](const Listener& l) { return l.Receiver() == &Stage(); }),
              1)
        << name;
  }
  Forget();
  Push(Move::Left);
  ASSERT_TRUE(UntilCanMove(1.0));
  EXPECT_EQ(Stage().Side(), 0) << "one step per event";
  EXPECT_THAT(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION),
              ElementsAre(ElementsAre(std::string(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION), "900002",
                                      std::string(ENUM_EVENT::ACTION_LEFT))));
}

// A level in play that another level start replaces was left, not lost: the log says so, with
// the level and the seconds played. One that had ended, or had not yet begun, was not left.
TEST_F(StageManagerTest, ALevelInPlayGivenWayToAnotherIsLoggedAsLeft) {
  struct Case {
    const char* name;
    bool opened;      // its opening flight ended
    const char* end;  // the event that ended it first, or nullptr
    bool left;
  };
  const Case cases[] = {
      {"in play", true, nullptr, true},
      {"won", true, ENUM_EVENT::GAME_OVER_WIN.data(), false},
      {"lost", true, ENUM_EVENT::GAME_OVER_FAIL.data(), false},
      {"still flying in", false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round begins with a known level in play, whatever the previous case did. Starting
    // 900001 then logs 900009 as left, and the Forget below drops that record together with the
    // rest.
    Open(TwoQuestions("900009"));  // whatever came before ends in play
    StartLevel(TwoQuestions("900001"));
    if (c.opened) {
      SkipOpening();
      // Playing time counts from the end of the opening and is cut to whole seconds: 2.5 seconds
      // are logged as 2.
      Seconds(2.5);
    }
    if (c.end != nullptr) Post(c.end, 3);
    // Must stand before the next Open, since it is that level's start which writes the record for
    // the one it replaces.
    Forget();
    Open(TwoQuestions("900002"));
    const auto left = LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_LEAVE);
    if (c.left) {
      EXPECT_THAT(left, ElementsAre(ElementsAre(std::string(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_LEAVE),
                                                "900001", "2")));
    } else {
      EXPECT_THAT(left, IsEmpty());
    }
  }
}

TEST_F(StageManagerTest, QuitTakesTheListenersAndTheSceneAway) {
  Open(TwoQuestions());
  Node* root = Stage().SceneRoot();
  ASSERT_NE(root, nullptr);
  Stage().Quit();
  EXPECT_FALSE(Stage().SceneRoot());
  // Listeners that stayed behind would go on calling a stage that has no scene any more, so the
  // whole table is searched, not just the event names known here.
  for (const auto& [name, listeners] : EventRegister::DicListoner()) {
    for (const Listener& listener : *listeners)
      EXPECT_NE(listener.Receiver(), &Stage()) << name;
  }
  Frames(1);
  EXPECT_EQ(engine.GetScene().Find("Stage"), nullptr);
  Forget();
  // The stage writes the action records itself, so with its listeners gone even a refused move
  // leaves none.
  Push(Move::Left);
  EXPECT_THAT(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_ACTION), IsEmpty());
}

// ---- level start and opening ----

TEST_F(StageManagerTest, TheGameManagerBuildsTheNamedLevelAndTheStageStartsIt) {
  // The fixture's log does not listen for VIEW_INFO_SHOW, and the order of the two events is what
  // counts, so both go into one log.
  test::EventLog shows({ENUM_EVENT::VIEW_INFO_SHOW, ENUM_EVENT::HEART_CHANGE});
  const std::string progress = test::Game().voPlayer.level;
  test::Game().Start("000002");
  ASSERT_NE(Stage().Level(), nullptr);
  EXPECT_EQ(Stage().Level()->ID, "000002");
  EXPECT_EQ(Stage().Level()->CurHp, Stage().Level()->InitHP);
  EXPECT_TRUE(Stage().SceneRoot());
  // The HUD is shown first, in the same call that builds and starts the level.
  EXPECT_THAT(shows.Names(), ElementsAre("VIEW_INFO_SHOW", "HEART_CHANGE"));
  EXPECT_EQ(test::Game().voPlayer.level, progress) << "the progress is left alone";
}

TEST_F(StageManagerTest, StartBuildsTheSceneAndFliesTheCameraDownBeforeMovesOpen) {
  const auto level = TwoQuestions("000001");
  // Set before the start, because the start keeps the side and places the hero by it: x = -3.
  SetSide(-1);
  StartLevel(level);

  // The scene: the root, the hero on its column, the background with its sky, one view per cell.
  Node* root = Stage().SceneRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Stage");
  EXPECT_EQ(Stage().Row(), -1);
  EXPECT_FLOAT_EQ(HeroX(), -kGap);
  Node* sky = root->FindInSubtree("sky");
  ASSERT_NE(sky, nullptr);
  // For six rows this is 2.2 * 10 / 10.8, about 2.04: the sky is stretched for four rows more than
  // the level has.
  EXPECT_FLOAT_EQ(sky->LocalScale().y, kRowHeight * (6 + 4) / 10.8F);
  // Views runs parallel to GridMap, index for index, and an empty cell has a null view. Code that
  // walks the views has to allow for that.
  ASSERT_EQ(Stage().Views().size(), level->GridMap.size());
  for (std::size_t i = 0; i < level->GridMap.size(); ++i) {
    EXPECT_EQ(Stage().Views()[i] != nullptr, level->GridMap[i].has_value()) << "index " << i;
  }
  EXPECT_THAT(events.Named(ENUM_EVENT::HEART_CHANGE),
              ElementsAre(::testing::Field(&test::SeenEvent::data, 3)));
  EXPECT_EQ(Sounds().front(), "yx_gamebg");
  ASSERT_NE(Stage().VCam(), nullptr);
  EXPECT_FALSE(Stage().VCam()->ActiveSelf());

  // The flight: from level with the top of the level down to 4, in-out quartic over 6 s.
  const float top = kRowHeight * 6;
  EXPECT_TRUE(Near(camera->LocalPosition(), {0.0F, top, -10.0F}));
  // Made during the flight to show that it is refused; its frame is counted in the time, so 1 + 59
  // frames make one second.
  Push(Move::Right);  // and one frame
  Frames(59);         // 1 s
  // The curve's first half is 8 * t^4, so t = 1/6 gives about 0.0062. On the way from 13.2 down to
  // 4 the camera has then moved by about 0.057, to 13.143.
  const float quarterEased = EaseValue(Ease::InOutQuart, 1.0F / 6.0F);
  EXPECT_NEAR(camera->LocalPosition().y, top + (4.0F - top) * quarterEased, 1e-3F);
  Frames(120);  // 3 s: half way
  EXPECT_NEAR(camera->LocalPosition().y, top + (4.0F - top) * 0.5F, 1e-3F);
  EXPECT_FALSE(Stage().CanMove());
  EXPECT_EQ(Stage().Side(), -1) << "no move during the flight";
  EXPECT_THAT(events.Named(ENUM_EVENT::GAME_START_GO), IsEmpty());
  EXPECT_THAT(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_START_ROUND), IsEmpty());

  // One frame more than the three seconds left, so rounding in the summed frame times cannot leave
  // the flight unfinished.
  Frames(181);
  EXPECT_NEAR(camera->LocalPosition().y, 4.0F, 1e-3F);
  EXPECT_TRUE(Stage().CanMove());
  EXPECT_EQ(events.Named(ENUM_EVENT::GAME_START_GO).size(), 1U);
  EXPECT_EQ(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_START_ROUND).size(), 1U);
  EXPECT_THAT(Sounds(), Contains("yx_start0")) << "the first level's greeting";
  EXPECT_EQ(Stage().Hero()->GetRole()->GetCurrent(0)->Name(), "vimo_01_idle");
  // The start time is the opening's end.
  EXPECT_EQ(Between(level->StartTime, events.Named(ENUM_EVENT::GAME_START_GO)[0].local), 0);
  // The follow camera takes over, on the middle column.
  EXPECT_TRUE(Stage().VCam()->ActiveSelf());
  EXPECT_NEAR(Stage().VCam()->Position().x, 0.0F, 1e-4F);
  // The first monster's strength is worked out from 5 + 2 + 1 = 8 and 5 + 4 + 1 = 10.
  EXPECT_THAT(level->GridMap[7]->Value, ::testing::AnyOf(8, 9));
}

TEST_F(StageManagerTest, NumbersLightUpRowByRowHalfASecondApart) {
  const auto level = TwoQuestions();
  Open(level);
  // The index is 3 * row + column. An empty cell has no view, so just filled cells may be asked
  // for.
  auto shown = [&](std::size_t index) { return Shown(*Stage().Views()[index]->snumbers.Get()); };
  // Row r lights up r * 0.5 s after the opening, and the frames add up to look just past such a
  // time: after 1, 31, 61, 121 and 151 frames rows 0, 1, 2, 4 and 5 have come.
  Frames(1);
  EXPECT_EQ(shown(0), "+2");
  EXPECT_EQ(shown(1), "+4");
  EXPECT_EQ(shown(3), "");
  Frames(30);
  EXPECT_EQ(shown(3), "+1");
  EXPECT_EQ(shown(7), "") << "row 2 waits for a second";
  Frames(30);
  EXPECT_EQ(shown(7), std::to_string(level->GridMap[7]->Value));
  Frames(60);
  EXPECT_EQ(shown(9), "+3");
  EXPECT_EQ(shown(14), "+2");
  EXPECT_EQ(shown(16), "") << "the boss shows 0 from 2.5 s";
  Frames(30);
  EXPECT_EQ(shown(16), "0") << "its strength is not worked out yet";
}

TEST_F(StageManagerTest, ReachingAMonsterRowShowsTheNextMonsterAtOnce) {
  const auto level = TwoQuestions();
  Open(level);
  PlaceHero(1, -1);
  // Set just before the move, because the strength starts from the value held at that time;
  // placing the hero on row 1 has added nothing to it.
  level->CurHp = 8;
  Push(Move::Up);
  // After the pairs 8 + 3 + 1 = 12, 8 + 5 + 10 = 23, 8 - 1 + 2 = 9: one below the best.
  EXPECT_EQ(level->GridMap[16]->Value, 22);
  EXPECT_EQ(Shown(*Stage().Views()[16]->snumbers.Get()), "22");
}

// ---- monster strength ----

struct StrengthCell {
  std::int32_t row;
  std::int32_t col;
  TYPE_GRID type;
  // The operator is applied with value on its right, so "-" with 1 takes one off and "/" with 2
  // halves.
  const char* ope;
  std::int32_t value;
};

struct StrengthCase {
  const char* name;
  std::int32_t hp;
  std::vector<StrengthCell> cells;
  std::int32_t rows;
  std::vector<std::int32_t> bossRows;
  // The hero's row when the calculation runs, -1 for the ground. Rows above it up to the next
  // monster count; the ones at or below it are passed already.
  std::int32_t fromRow;
  std::int32_t monsterRow;
  // With one reachable value v above zero only v - 1 may come out. With two or three from plain
  // cells it is anything from the lowest kept one up to one below the best.
  std::set<std::int32_t> strengths;  // every strength that may come out, each seen
  const char* slotsLine;             // the debug line of the three slots, or empty
};

void PrintTo(const StrengthCase& c, std::ostream* os) {
  *os << c.name;
}

class CalBossValueTest : public StageManagerTest,
                         public ::testing::WithParamInterface<StrengthCase> {};

// Only the arithmetic is under test, so the level is handed over without being started. The
// calculation draws at random, hence the repeats: the set of strengths seen has to equal the
// expected one, which catches both a strength out of range and one that is not reached. If six
// strengths are equally likely, 400 draws miss one of them with odds below 1 in 10^30.
TEST_P(CalBossValueTest, StrengthFollowsTheReachableValues) {
  const StrengthCase& c = GetParam();
  auto level = SketchLevel("900001", c.rows, c.bossRows);
  for (const StrengthCell& cell : c.cells)
    SetCell(*level, cell.row, cell.col, cell.type, cell.ope, cell.value);
  level->CurHp = c.hp;
  SetLevel(level);
  const auto index = static_cast<std::size_t>(3 * c.monsterRow + 1);
  std::set<std::int32_t> seen;
  for (int i = 0; i < 400; ++i) {
    // A marker that no strength in the other cases equals: it shows that each call writes the
    // cell, and it stays when there is no monster above fromRow.
    level->GridMap[index]->Value = -999;
    Stage().CalBossValue(c.fromRow, false);
    seen.insert(level->GridMap[index]->Value);
  }
  EXPECT_EQ(seen, c.strengths);
  if (*c.slotsLine != '\0') {
    // The three slots hold the highest distinct values above zero, in rising order, with zeros in
    // front for the ones not filled.
    EXPECT_THAT(logs.debug, Contains(HasSubstr(c.slotsLine)));
  }
}

using T = TYPE_GRID;
// In every_path the hero has 1: row 0 gives 2 and 3, and row 1 makes them 6 and 9 by times 3 or
// leaves them by plus 0. Of 2, 3, 6 and 9 the slots keep the last three, so strengths run from 3
// to 8. In from_a_monster_row it has 10 on row 1, so the +50 beneath is passed; row 2 gives 6 and
// 9, and strengths run from 6 to 8. With pairs both halves count, 5 + 10 = 15 and 3 + 4 = 7, and
// 14 is the sole strength.
INSTANTIATE_TEST_SUITE_P(
    Table, CalBossValueTest,
    ::testing::Values(StrengthCase{"one_value_v_gives_v_minus_one",
                                   5,
                                   {{0, 1, T::PLATFORM, "+", 2}},
                                   2,
                                   {1},
                                   -1,
                                   1,
                                   {6},
                                   "boss---------: 0   0   7"},
                      StrengthCase{"seven_nine_twelve_give_seven_to_eleven",
                                   0,
                                   {{0, 0, T::PLATFORM, "+", 7},
                                    {0, 1, T::PLATFORM, "+", 9},
                                    {0, 2, T::PLATFORM, "+", 12}},
                                   2,
                                   {1},
                                   -1,
                                   1,
                                   {7, 8, 9, 10, 11},
                                   "boss---------: 7   9   12"},
                      StrengthCase{"two_values_from_the_lower_to_below_the_best",
                                   0,
                                   {{0, 0, T::PLATFORM, "+", 4}, {0, 1, T::PLATFORM, "+", 9}},
                                   2,
                                   {1},
                                   -1,
                                   1,
                                   {4, 5, 6, 7, 8},
                                   "boss---------: 0   4   9"},
                      StrengthCase{"repeats_and_values_not_above_zero_are_skipped",
                                   0,
                                   {{0, 0, T::PLATFORM, "+", 4},
                                    {0, 1, T::PLATFORM, "+", 4},
                                    {0, 2, T::PLATFORM, "-", 2}},
                                   2,
                                   {1},
                                   -1,
                                   1,
                                   {3},
                                   "boss---------: 0   0   4"},
                      StrengthCase{"nothing_above_zero_gives_minus_one",
                                   0,
                                   {{0, 0, T::PLATFORM, "-", 1}, {0, 1, T::PLATFORM, "-", 3}},
                                   2,
                                   {1},
                                   -1,
                                   1,
                                   {-1},
                                   "boss---------: 0   0   0"},
                      StrengthCase{"combined_best_fifteen_gives_fourteen",
                                   0,
                                   {{0, 0, T::PLATFORM_COMBINE, "+", 5},
                                    {0, 1, T::PLATFORM_COMBINE, "+", 3},
                                    {1, 0, T::PLATFORM_COMBINE_SUB, "+", 10},
                                    {1, 1, T::PLATFORM_COMBINE_SUB, "+", 4}},
                                   3,
                                   {2},
                                   -1,
                                   2,
                                   {14},
                                   "boss---------: 0   7   15"},
                      StrengthCase{"every_path_through_two_rows_counts",
                                   1,
                                   {{0, 0, T::PLATFORM, "+", 1},
                                    {0, 1, T::PLATFORM, "+", 2},
                                    {1, 0, T::PLATFORM, "*", 3},
                                    {1, 1, T::PLATFORM, "+", 0}},
                                   3,
                                   {2},
                                   -1,
                                   2,
                                   {3, 4, 5, 6, 7, 8},
                                   "boss---------: 3   6   9"},
                      StrengthCase{"division_truncates_toward_zero",
                                   7,
                                   {{0, 1, T::PLATFORM, "/", 2}},
                                   2,
                                   {1},
                                   -1,
                                   1,
                                   {2},
                                   "boss---------: 0   0   3"},
                      StrengthCase{"from_a_monster_row_the_next_monster_counts",
                                   10,
                                   {{0, 0, T::PLATFORM, "+", 50},
                                    {2, 0, T::PLATFORM, "-", 4},
                                    {2, 1, T::PLATFORM, "-", 1}},
                                   4,
                                   {1, 3},
                                   1,
                                   3,
                                   {6, 7, 8},
                                   "boss---------: 0   6   9"},
                      StrengthCase{"no_monster_above_the_boss_row",
                                   10,
                                   {{0, 0, T::PLATFORM, "+", 50}},
                                   2,
                                   {1},
                                   1,
                                   1,
                                   {-999},
                                   ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tobbel
