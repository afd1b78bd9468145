// The coach's hints and what brings each: a level played through the stage controller (whose
// moves and landings tell the coach), the coach ticked every frame as its screen does, and the
// lines it says compared with each case's.
#include "stage/Coach.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/GamePause.h"
#include "app/MoveHub.h"
#include "support/ProgramServices.h"
#include "support/StageScene.h"
#include "support/TempStore.h"

namespace tobbel {
namespace {

using Hint = CoachHint;

}  // namespace

// Failures name the hints.
void PrintTo(CoachHint hint, std::ostream* os) {
  // Indexed by the enum's value, so the names must stand in the order of CoachHint; a hint added
  // there without a name here reads past the end.
  static constexpr const char* kNames[] = {"Start", "Sign", "Fight", "Idle", "NothingAbove",
                                           "Wall",  "Edge", "Pair",  "Down"};
  *os << kNames[static_cast<int>(hint)];
}

namespace {

constexpr const char* kCoached = "000001";
// With this id the cases expect neither the start line nor the reasons for a move that does
// nothing, and the idle hint comes somewhere between 25 and 31 s of standing still; with kCoached
// it is there after 9.
constexpr const char* kLater = "000007";

// One entry in a case's script, played by Run. A kind reads just the fields its builder below
// sets: level for Begin, row and side for Place, move for Move, seconds for the timed kinds; the
// others stay at their defaults.
struct Step {
  enum class Kind { Begin, Off, Place, Move, Wait, Pause, Hold };
  Kind kind = Kind::Wait;
  std::string level;
  // Row -1 is the ground, from which a jump up lands on row 0.
  std::int32_t row = 0;
  // The column minus 1: -1, 0 and 1 for columns 0, 1 and 2.
  std::int32_t side = 0;
  Move move = Move::Up;
  double seconds = 0.0;
};
Step Make(Step::Kind kind) {
  Step step;
  step.kind = kind;
  return step;
}
Step Begin(const char* level = kCoached) {
  Step step = Make(Step::Kind::Begin);
  step.level = level;
  return step;
}
Step Off() {
  return Make(Step::Kind::Off);
}
Step Place(std::int32_t row, std::int32_t side) {
  Step step = Make(Step::Kind::Place);
  step.row = row;
  step.side = side;
  return step;
}
Step Do(Move move) {
  Step step = Make(Step::Kind::Move);
  step.move = move;
  return step;
}
Step Timed(Step::Kind kind, double seconds) {
  Step step = Make(kind);
  step.seconds = seconds;
  return step;
}
Step Wait(double seconds) {
  return Timed(Step::Kind::Wait, seconds);
}
// The hero busy (moving, fighting) for that long: nobody stands still meanwhile.
Step Hold(double seconds) {
  return Timed(Step::Kind::Hold, seconds);
}
Step Pause(double seconds) {
  return Timed(Step::Kind::Pause, seconds);
}

struct CoachCase {
  const char* name;
  std::vector<Step> steps;
  // The whole list in order, over every Begin of the script; a hint too many fails the case like
  // one too few.
  std::vector<Hint> said;
  const char* lastText = nullptr;  // part of the last line said, when given
};

void PrintTo(const CoachCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr Move kUp = Move::Up;
constexpr Move kDown = Move::Down;
constexpr Move kLeft = Move::Left;
constexpr Move kRight = Move::Right;

class CoachTest : public ::testing::TestWithParam<CoachCase>, public test::StageScene {
 protected:
  // The hero starts at 5. Question 1: row 0 "+1" "+2" (no third), row 1 "+3" "-1" "+5", the
  // monster on row 2. Question 2: pairs "+2|+1" in column 0 and "+4|+4" in column 2, the boss on
  // row 5.
  static std::shared_ptr<DataStage> Level(const std::string& id) {
    auto level = SketchLevel(id, 6, {2, 5});
    SetCell(*level, 0, 0, TYPE_GRID::PLATFORM, "+", 1);
    SetCell(*level, 0, 1, TYPE_GRID::PLATFORM, "+", 2);
    SetCell(*level, 1, 0, TYPE_GRID::PLATFORM, "+", 3);
    SetCell(*level, 1, 1, TYPE_GRID::PLATFORM, "-", 1);
    SetCell(*level, 1, 2, TYPE_GRID::PLATFORM, "+", 5);
    // A pair is two cells of one column, the PLATFORM_COMBINE on row 3 and its SUB above it on row
    // 4. A hero on the lower one can still jump to the upper, so the on_a_pair case expects to be
    // sent to the +1.
    SetCell(*level, 3, 0, TYPE_GRID::PLATFORM_COMBINE, "+", 2);
    SetCell(*level, 4, 0, TYPE_GRID::PLATFORM_COMBINE_SUB, "+", 1);
    SetCell(*level, 3, 2, TYPE_GRID::PLATFORM_COMBINE, "+", 4);
    SetCell(*level, 4, 2, TYPE_GRID::PLATFORM_COMBINE_SUB, "+", 4);
    return level;
  }
  // Frames with the coach ticked each, as its screen ticks it.
  void Run(double seconds) {
    // 60 frames to the second. Adding 0.5 rounds to the nearest frame, so a product that falls
    // just short of a whole number loses none: 0.4 s is 24 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      // The frame comes first, so the coach is told where the hero stands after that frame's
      // moves. Frames alone does not tick the coach; a test that wants its time to pass must go
      // through Run.
      Frames(1);
      const StageManager& stage = Stage();
      Coach::Instance().Tick({.row = stage.Row(),
                              .side = stage.Side(),
                              .canMove = stage.CanMove() && !stage.GameOver()});
    }
  }
  // Begin may come several times in a case: each starts the level anew, while the coach is the
  // same instance and keeps what it counts per run, as the three-times cases need.
  void Run(const Step& step) {
    switch (step.kind) {
      case Step::Kind::Begin:
        // The level, its opening and the hero's place come first; the coach begins last, on the
        // level the stage then holds, with the hero in the middle of the ground below +2.
        StartLevel(Level(step.level));
        SkipOpening();
        Frames(1);
        PlaceHero(-1, 0);
        Coach::Instance().Begin(Stage().Level(), test::ProgramServices());
        break;
      case Step::Kind::Off:
        Coach::Instance().SetEnabled(false, *test::ProgramServices().store);
        break;
      case Step::Kind::Place:
        PlaceHero(step.row, step.side);
        break;
      case Step::Kind::Move:
        // Goes in as a key press would, so the stage itself decides whether the move goes or is
        // refused.
        MoveHub::Shared().Push(step.move, MoveSource::Keys);
        Run(1.0);  // the move, and a landing's roll
        break;
      case Step::Kind::Wait:
        Run(step.seconds);
        break;
      case Step::Kind::Hold:
        // Run passes canMove as false to the coach while this holds, so the 20 s of the case do
        // not count as standing still.
        SetCanMove(false);
        Run(step.seconds);
        SetCanMove(true);
        break;
      case Step::Kind::Pause:
        GamePause::Set(true);
        Run(step.seconds);
        GamePause::Set(false);
        break;
    }
  }
  [[nodiscard]] static std::vector<Hint> Said() {
    std::vector<Hint> out;
    for (const CoachLine& line : Coach::Instance().Said())
      out.push_back(line.hint);
    return out;
  }

  test::TempStore store{"tobbel-coach"};
};

TEST_P(CoachTest, SaysItsHintsWhenTheirMomentComes) {
  const CoachCase& c = GetParam();
  for (const Step& step : c.steps)
    Run(step);
  EXPECT_THAT(Said(), ::testing::ElementsAreArray(c.said));
  if (c.lastText != nullptr && !Coach::Instance().Said().empty()) {
    EXPECT_THAT(Coach::Instance().Said().back().text, ::testing::HasSubstr(c.lastText));
  }
  // The pause is global and would reach the next test.
  GamePause::Set(false);
}

// The numbers follow from Level and a hero of 5. In the_first_fight +1 makes 6 and +3 makes 9, the
// number its text starts from. In a_sign_once_a_level_and_a_new_one_too +1 makes 6, the step right
// adds nothing as the row has dropped its numbers, and the -1 above makes 5. The idle cases name
// the highest gain within reach: +2 rather than +1 from the ground, but from the left of row 0 the
// +3, not the +5 in column 2, since that row has no third platform to walk to.
INSTANTIATE_TEST_SUITE_P(
    Table, CoachTest,
    ::testing::Values(
        // Before the first move.
        CoachCase{"the_start_in_a_first_level", {Begin()}, {Hint::Start}, "选一个格子"},
        CoachCase{"no_start_in_a_later_level", {Begin(kLater)}, {}},
        CoachCase{"the_start_three_times_a_run",
                  {Begin(), Begin(), Begin(), Begin()},
                  {Hint::Start, Hint::Start, Hint::Start}},
        CoachCase{"nothing_once_a_parent_turned_it_off",
                  {Off(), Begin(), Place(-1, -1), Do(kLeft), Wait(40)},
                  {}},
        // A move that does nothing, and why; what follows the start takes its place at once.
        CoachCase{"a_step_into_the_grounds_edge",
                  {Begin(), Place(-1, -1), Do(kLeft)},
                  {Hint::Start, Hint::Wall},
                  "墙"},
        CoachCase{"a_move_down", {Begin(), Do(kDown)}, {Hint::Start, Hint::Down}, "往下"},
        CoachCase{"a_jump_with_no_platform_above",
                  {Begin(), Place(-1, 1), Do(kUp)},
                  {Hint::Start, Hint::NothingAbove},
                  "上面没有格子"},
        CoachCase{"a_step_where_no_platform_is",
                  {Begin(), Place(0, 0), Do(kRight)},
                  {Hint::Start, Hint::Edge},
                  "没有格子"},
        CoachCase{"a_step_off_a_pair",
                  {Begin(), Place(3, -1), Do(kRight)},
                  {Hint::Start, Hint::Pair},
                  "往上跳"},
        CoachCase{"a_step_that_goes_says_nothing",
                  {Begin(), Place(-1, -1), Do(kRight), Wait(1)},
                  {Hint::Start}},
        CoachCase{"each_why_three_times_a_run",
                  {Begin(), Place(-1, -1), Do(kLeft), Wait(5), Do(kLeft), Wait(5), Do(kLeft),
                   Wait(5), Do(kLeft), Wait(5)},
                  {Hint::Start, Hint::Wall, Hint::Wall, Hint::Wall}},
        CoachCase{
            "no_why_in_a_later_level", {Begin(kLater), Place(-1, -1), Do(kLeft), Do(kDown)}, {}},
        // The first platform: what its sign did to the number.
        CoachCase{"the_first_platform",
                  {Begin(), Do(kUp)},
                  {Hint::Start, Hint::Sign},
                  "踩到+2：5 + 2 = 7，数变大了"},
        CoachCase{"a_sign_once_a_level_and_a_new_one_too",
                  {Begin(), Place(-1, -1), Do(kUp), Wait(5), Do(kRight), Do(kUp), Wait(6)},
                  {Hint::Start, Hint::Sign, Hint::Sign, Hint::Fight},
                  "5 < "},
        CoachCase{"the_same_sign_twice_a_run",
                  {Begin(), Do(kUp), Wait(5), Begin(), Do(kUp), Wait(5), Begin(), Do(kUp), Wait(5)},
                  {Hint::Start, Hint::Sign, Hint::Start, Hint::Sign, Hint::Start}},
        // The row before the first fight: the number against the monster's, with the sign.
        CoachCase{"the_first_fight",
                  {Begin(), Place(-1, -1), Do(kUp), Wait(5), Do(kUp), Wait(5)},
                  {Hint::Start, Hint::Sign, Hint::Fight},
                  "你的数要比怪兽的大才能赢：9 < "},
        // Standing still: the way to the best next platform.
        CoachCase{"standing_under_the_best_platform",
                  {Begin(), Wait(9)},
                  {Hint::Start, Hint::Idle},
                  "跳到+2上吧"},
        CoachCase{"standing_a_step_away",
                  {Begin(), Place(-1, -1), Wait(9)},
                  {Hint::Start, Hint::Idle},
                  "往右走一步，再跳到+2上"},
        CoachCase{"the_best_one_out_of_reach_along_the_row",
                  {Begin(), Place(0, -1), Wait(9)},
                  {Hint::Start, Hint::Idle},
                  "跳到+3上吧"},
        CoachCase{"below_a_monster",
                  {Begin(), Place(1, 1), Wait(9)},
                  {Hint::Start, Hint::Idle},
                  "去打怪兽"},
        CoachCase{
            "on_a_pair", {Begin(), Place(3, -1), Wait(9)}, {Hint::Start, Hint::Idle}, "跳到+1上吧"},
        CoachCase{
            "twice_a_level_at_most", {Begin(), Wait(60)}, {Hint::Start, Hint::Idle, Hint::Idle}},
        CoachCase{"a_later_level_waits_long", {Begin(kLater), Wait(25)}, {}},
        CoachCase{"a_later_level_after_long", {Begin(kLater), Wait(31)}, {Hint::Idle}},
        CoachCase{"not_while_the_hero_moves", {Begin(), Hold(20)}, {Hint::Start}},
        CoachCase{"a_move_starts_the_wait_again",
                  {Begin(), Place(-1, -1), Wait(6), Do(kRight), Wait(6)},
                  {Hint::Start}},
        CoachCase{"not_while_a_parent_holds_play", {Begin(), Pause(30)}, {Hint::Start}}),
    [](const ::testing::TestParamInfo<CoachCase>& param) { return std::string(param.param.name); });

// The coach's switch is kept in the store for the next start.
TEST_F(CoachTest, TheParentsChoiceIsKeptInTheStore) {
  EXPECT_TRUE(Coach::Enabled(*test::ProgramServices().store)) << "on unless turned off";
  Coach::Instance().SetEnabled(false, *test::ProgramServices().store);
  EXPECT_FALSE(Coach::Enabled(*test::ProgramServices().store));
  // A second store opened on the same folder sees just what was written there, so SetEnabled has
  // to save by itself. Off is kept as 0, on as 1.
  EXPECT_EQ(PersistentStore(store.Dir()).GetInt(Coach::kStoreKey), 0);
  Coach::Instance().SetEnabled(true, *test::ProgramServices().store);
  EXPECT_EQ(PersistentStore(store.Dir()).GetInt(Coach::kStoreKey), 1);
}

// Turned off while a line shows: the line goes at once.
TEST_F(CoachTest, TurningItOffTakesTheLineAway) {
  Run(Begin());
  // Without a line showing first, the null check at the end would pass for nothing.
  ASSERT_NE(Coach::Instance().Showing(), nullptr);
  Coach::Instance().SetEnabled(false, *test::ProgramServices().store);
  EXPECT_EQ(Coach::Instance().Showing(), nullptr);
}

// A line shows for as long as it is spoken, and the spoken line is the dialog's.
TEST_F(CoachTest, ALineShowsAsLongAsItIsSpokenAndPlaysOnTheVoiceChannel) {
  // Added before Begin, because the start line is chosen and given its length during that step.
  ResourceLoader::Shared().AddRoot(TOBBEL_GENERATED_RESOURCES);
  Run(Begin());
  const CoachLine* line = Coach::Instance().Showing();
  ASSERT_NE(line, nullptr);
  EXPECT_GT(line->seconds, 4.0) << "the start's line is longer than the shortest showing";
  EXPECT_THAT(Sounds(), ::testing::Contains("yy_coach_start"));
  // The line is looked at 0.2 s before its end and again 0.2 s after it, which leaves room for
  // times rounded to frames. Its length is read before the run; the pointer is not used once the
  // line has gone.
  Run(line->seconds - 0.2);
  EXPECT_NE(Coach::Instance().Showing(), nullptr);
  Run(0.4);
  EXPECT_EQ(Coach::Instance().Showing(), nullptr);
}

}  // namespace
}  // namespace tobbel
