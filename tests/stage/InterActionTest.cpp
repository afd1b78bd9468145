/*
 * Calls the landing and fight functions of InterAction directly on a level opened in the stage
 * scene, then checks the hero's value, hearts, events, sounds, log records and what the scene
 * shows. A test sketches a level, opens it, and then sets places, values and hearts. Cells and
 * views share one index, row times 3 plus column: 4 is the middle of row 1 and 10 of row 3. A
 * landing changes the value within the call, while a fight runs on over frames, so its tests wait
 * for a sound or run enough frames for it to end.
 */
#include "stage/InterAction.h"

#include "platform/scene/SpriteRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/GamePause.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"
#include "stage/Player.h"
#include "stage/SBoss.h"
#include "stage/SNumbers.h"
#include "stage/StageManager.h"
#include "stage/ViewPlatform.h"
#include "support/ProgramServices.h"
#include "support/StageScene.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InterActionTest : public ::testing::Test, public test::StageScene {
 protected:
  // Records these four events and no others, so comparisons of the whole list of names are about
  // them alone.
  InterActionTest()
      : events({ENUM_EVENT::DOEFFECT_OVER, ENUM_EVENT::HEART_CHANGE, ENUM_EVENT::GAME_OVER_FAIL,
                ENUM_EVENT::GAME_OVER_WIN}) {}

  void Open(const std::shared_ptr<DataStage>& level) {
    StartLevel(level);
    SkipOpening();
    Frames(1);
    // Cleared after the start, because starting a level posts events of its own, among them a
    // HEART_CHANGE of 3. Without this the heart checks would see that 3 before the -1 of a lost
    // fight.
    events.seen.clear();
    audio.ClearRecords();
    DataLogManagerForCore::Ins().ListTask.clear();
  }
  [[nodiscard]] ViewPlatform& View(std::int32_t index) const {
    return *Stage().Views()[static_cast<std::size_t>(index)];
  }
  // Runs frames until the sound was asked for, at most `seconds`; false when it was not.
  bool UntilSound(const std::string& name, double seconds) {
    // Steps one frame at a time, so the caller goes on at the very frame the sound came and can
    // look at the scene of that moment. 2.0 s gives at most 121 frames; the look after the loop
    // covers the last of them.
    for (int i = 0; i < static_cast<int>(seconds * 60.0) + 1; ++i) {
      if (std::ranges::count(Sounds(), name) > 0) return true;
      Frames(1);
    }
    return std::ranges::count(Sounds(), name) > 0;
  }
  [[nodiscard]] std::vector<std::int32_t> HeartChanges() const {
    std::vector<std::int32_t> out;
    for (const auto& e : events.Named(ENUM_EVENT::HEART_CHANGE))
      out.push_back(e.data.value_or(0));
    return out;
  }

  test::EventLog events;
};

// ---- landing ----

struct LandingCase {
  // The sign on the cell; an empty or unknown one leaves the value as it is.
  const char* ope;
  std::int32_t operand;
  std::int32_t hp;
  std::int32_t expected;
};

// "hp_5_minus_3": a test name of letters, digits and underscores.
std::string LandingName(const LandingCase& c) {
  const std::string ope = c.ope;
  const std::string word = ope == "+"   ? "plus"
                           : ope == "-" ? "minus"
                           : ope == "*" ? "times"
                           : ope == "/" ? "divided_by"
                           : ope == ""  ? "no_operation"
                                        : "unknown_operation";
  // A minus sign is not allowed in a test name: -7 divided by 2 becomes
  // hp_negative_7_divided_by_2.
  const auto number = [](std::int32_t v) {
    return v < 0 ? "negative_" + std::to_string(-v) : std::to_string(v);
  };
  return "hp_" + number(c.hp) + "_" + word + "_" + number(c.operand);
}

void PrintTo(const LandingCase& c, std::ostream* os) {
  *os << c.hp << " " << c.ope << " " << c.operand;
}

class LandingTest : public InterActionTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingTest, TheCellsOperationChangesTheValueAndTheRowDropsItsOtherNumbers) {
  const LandingCase& c = GetParam();
  // Row 0 holds three cells; the hero lands on the middle one. Row 1 is the monster's.
  auto level = SketchLevel("900001", 2, {1});
  SetCell(*level, 0, 0, TYPE_GRID::PLATFORM, "+", 1);
  SetCell(*level, 0, 1, TYPE_GRID::PLATFORM, c.ope, c.operand);
  SetCell(*level, 0, 2, TYPE_GRID::PLATFORM, "+", 3);
  Open(level);
  Frames(1);  // row 0's numbers show
  level->CurHp = c.hp;
  Node* landedNumber = &View(1).snumbers->GetNode();
  // Copied before the landing, since the number's node is destroyed by it and the raw pointer must
  // not be used afterwards.
  const Vector3 numberAt = landedNumber->Position();
  // A Handle turns false when its node is destroyed, so it can be asked after the landing where a
  // plain pointer could not.
  const Handle<Node> monsterNumber = &View(4).snumbers->GetNode();

  SetCanMove(false);  // as the stage does before a landing
  InterAction::IntoPlatform(*level, *Stage().Hero(), Stage().Views(), 1);
  EXPECT_EQ(level->CurHp, c.expected);
  // The roll posts DOEFFECT_OVER at once, while the badge still rolls.
  EXPECT_EQ(events.Named(ENUM_EVENT::DOEFFECT_OVER).size(), 1U);
  EXPECT_TRUE(Stage().CanMove());
  Frames(12);
  EXPECT_EQ(Shown(*Stage().Hero()->GetNumbers()), std::to_string(c.expected));
  // The landed cell blooms where its number was and every number of the row goes.
  EXPECT_FALSE(View(0).snumbers);
  EXPECT_FALSE(View(1).snumbers);
  EXPECT_FALSE(View(2).snumbers);
  EXPECT_TRUE(monsterNumber) << "other rows keep theirs";
  Node* bloom = engine.GetScene().Find("Eff_Bloom");
  ASSERT_NE(bloom, nullptr);
  EXPECT_TRUE(Near(bloom->Position(), numberAt));
}

// Division drops the fraction towards zero: 7 / 2 is 3 and -7 / 2 is -3, not -4. The value may
// fall below zero (3 - 5 is -2), and the empty sign and % leave 1 and 9 as they were.
INSTANTIATE_TEST_SUITE_P(Table, LandingTest,
                         ::testing::Values(LandingCase{"-", 5, 3, -2}, LandingCase{"/", 2, 7, 3},
                                           LandingCase{"/", 2, -7, -3},
                                           LandingCase{"*", 3, -4, -12}, LandingCase{"+", 6, 1, 7},
                                           LandingCase{"", 6, 1, 1}, LandingCase{"%", 6, 9, 9}),
                         [](const ::testing::TestParamInfo<LandingCase>& param) {
                           return LandingName(param.param);
                         });

// ---- fights ----

struct FightCase {
  const char* name;
  std::int32_t hero;
  std::int32_t monster;
  std::int32_t side;  // the hero's column minus 1; the monster stands at x = 0
  // Whoever stands on the left is written first: a hero of 3 against a monster of 5 reads 3 < 5
  // from the left and 5 > 3 from the right.
  const char* text;
  // False for a draw, which costs a heart like a defeat.
  bool heroWins;
};

void PrintTo(const FightCase& c, std::ostream* os) {
  *os << c.name;
}

class FightTest : public InterActionTest, public ::testing::WithParamInterface<FightCase> {};

TEST_P(FightTest, TheValuesDecideTheFightAndTheComparisonReadsFromLeftToRight) {
  const FightCase& c = GetParam();
  // A middle monster on row 1, the boss on row 3.
  auto level = SketchLevel("900001", 4, {1, 3});
  SetCell(*level, 0, 1, TYPE_GRID::PLATFORM, "+", 1);
  SetCell(*level, 2, 1, TYPE_GRID::PLATFORM, "+", 1);
  Open(level);
  PlaceHero(1, c.side);
  level->CurHp = c.hero;
  level->GridMap[4]->Value = c.monster;
  ViewPlatform& monster = View(4);
  // A Handle, because the monster is destroyed in the course of the fight and the last checks ask
  // whether its role is gone.
  const Handle<Node> role = &monster.Role->GetNode();
  const Handle<Node> monsterNumber = &monster.snumbers->GetNode();
  SetCanMove(false);  // as the stage does before a fight

  InterAction::IntoBoss(level, Stage().Hero(), Stage().Views(), 4, test::ProgramServices());
  EXPECT_EQ(engine.Routines().CountOf(*monster.sboss.Get()), 0U) << "the wandering stops";
  // The role is put back to x = 0 once IntoBoss has stopped the wandering, so that where it had
  // strayed to does not change the distances below.
  engine.Tweens().Kill(role.Get());
  role->SetLocalPosition(Vector3::Zero());

  // The first strike: the comparison shows above the hero, towards the monster.
  ASSERT_TRUE(UntilSound("yx_fight", 1.2));
  const bool isleft = c.side < 0;
  // Columns are 3 units apart and rows 2.2. With side -1 the hero is at -3 and the comparison at
  // -2.25, moved towards the monster at 0; its height is 2.2 * 2 + 1.8 = 6.2, and the strike's is
  // 5.4.
  const float px = 3.0F * static_cast<float>(c.side);
  const float aside = isleft ? 0.75F : -0.75F;
  SNumbers* comparison = Stage().Hero()->GetAttackNumbers();
  EXPECT_TRUE(comparison->GetNode().ActiveSelf());
  EXPECT_EQ(Shown(*comparison), c.text);
  EXPECT_TRUE(Near(comparison->GetNode().Position(), {px + aside, 2.2F * 2 + 1.8F, 0.0F}));
  EXPECT_FALSE(Stage().Hero()->GetNumbers()->GetNode().ActiveSelf());
  EXPECT_FALSE(monsterNumber->ActiveSelf()) << "the monster's number hides";
  Node* strike = engine.GetScene().Find("Eff_Attack");
  ASSERT_NE(strike, nullptr);
  EXPECT_TRUE(Near(strike->Position(), {px + aside, 2.2F * 2 + 1.0F, 0.0F}));
  // The monster came up to 1.5 units from the hero on its own side, facing it.
  EXPECT_NEAR(role->Position().x, isleft ? px + 1.5F : px - 1.5F, 1e-3F);
  // Scale 1 faces right and -1 mirrors the hero to the left, so either way it looks at the
  // monster.
  EXPECT_EQ(Stage().Hero()->GetRole()->GetNode().LocalScale().x, isleft ? 1.0F : -1.0F);

  // The outcome after the second strike.
  const char* outcome = c.heroWins ? "yx_fightwin" : "yx_fightlose";
  ASSERT_TRUE(UntilSound(outcome, 2.0));
  EXPECT_EQ(std::ranges::count(Sounds(), "yx_fight"), 2);
  EXPECT_FALSE(comparison->GetNode().ActiveSelf());
  EXPECT_TRUE(Stage().Hero()->GetNumbers()->GetNode().ActiveSelf());
  // A beaten monster leaves one LOGE_GAME_LEVEL_2 record; a draw or a defeat leaves none.
  EXPECT_EQ(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_LEVEL_2).size(), c.heroWins ? 1U : 0U);
  if (c.heroWins) {
    EXPECT_THAT(HeartChanges(), IsEmpty());
    EXPECT_EQ(level->CurHeart, 3);
  } else {
    EXPECT_THAT(HeartChanges(), ElementsAre(-1));
    EXPECT_EQ(level->CurHeart, 2);
  }
  // A middle monster: the hero may go on at once, whatever the outcome.
  EXPECT_EQ(events.Named(ENUM_EVENT::DOEFFECT_OVER).size(), 1U);
  EXPECT_TRUE(Stage().CanMove());
  EXPECT_EQ(engine.Routines().CountOf(*launcher), 0U);

  // A monster that won walks off and then vanishes; beaten or drawn, it vanishes at once.
  const bool walksOff = c.hero < c.monster;
  Frames(1);
  EXPECT_EQ(static_cast<bool>(role), walksOff);
  Frames(100);
  EXPECT_FALSE(role);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FightTest,
    ::testing::Values(FightCase{"weaker_hero_on_the_left_loses", 3, 5, -1, "3 < 5", false},
                      FightCase{"weaker_hero_on_the_right_loses", 3, 5, 1, "5 > 3", false},
                      FightCase{"a_draw_costs_a_heart", 5, 5, 1, "5 = 5", false},
                      FightCase{"a_draw_on_the_left", 5, 5, -1, "5 = 5", false},
                      FightCase{"stronger_hero_on_the_left_wins", 8, 5, -1, "8 > 5", true},
                      FightCase{"stronger_hero_on_the_right_wins", 8, 5, 1, "5 < 8", true},
                      FightCase{"above_the_monster_counts_as_right", 12, 5, 0, "5 < 12", true},
                      FightCase{"negative_values_read_with_their_sign", -2, 5, -1, "-2 < 5",
                                false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(InterActionTest, TheBossFightsComparisonStandsAboveTheBossAndOverTheStrike) {
  auto level = SketchLevel("900001", 4, {1, 3});
  Open(level);
  PlaceHero(3, -1);
  level->CurHp = 9;
  level->GridMap[10]->Value = 4;
  SetCanMove(false);
  InterAction::IntoBoss(level, Stage().Hero(), Stage().Views(), 10, test::ProgramServices());
  ASSERT_TRUE(UntilSound("yx_fight", 1.2));
  const SNumbers* comparison = Stage().Hero()->GetAttackNumbers();
  // Row 3 lies at 2.2 * 4 = 8.8, and kBossTextHeight takes the place of the 1.8 used over a middle
  // monster.
  EXPECT_TRUE(Near(comparison->GetNode().Position(),
                   {-3.0F + 0.75F, (2.2F * 4) + InterAction::kBossTextHeight, 0.0F}))
      << "above the boss's crown, not over its face";
  const Node* strike = engine.GetScene().Find("Eff_Attack");
  ASSERT_NE(strike, nullptr);
  const auto* burst = strike->GetComponentInChildren<SpriteRenderer>();
  ASSERT_NE(burst, nullptr);
  EXPECT_GT(comparison->SortingOrder, burst->SortingOrder()) << "the sign is drawn over the burst";
}

TEST_F(InterActionTest, LosingTheLastHeartToAMiddleMonsterLosesTheLevelASecondLater) {
  auto level = SketchLevel("900001", 4, {1, 3});
  SetCell(*level, 0, 1, TYPE_GRID::PLATFORM, "+", 1);
  SetCell(*level, 2, 1, TYPE_GRID::PLATFORM, "+", 1);
  Open(level);
  PlaceHero(1, 0);
  level->CurHeart = 1;
  level->CurHp = 2;
  level->GridMap[4]->Value = 9;
  // 42 s into the level; the fight and its closing second take about 3.5 more.
  level->StartTime = Shifted(engine.Time().LocalNow(), -42000);
  InterAction::IntoBoss(level, Stage().Hero(), Stage().Views(), 4, test::ProgramServices());
  Frames(60 * 5);

  EXPECT_THAT(HeartChanges(), ElementsAre(-1));
  EXPECT_EQ(level->CurHeart, 0);
  const auto fails = events.Named(ENUM_EVENT::GAME_OVER_FAIL);
  ASSERT_EQ(fails.size(), 1U);
  // Measured from the lost heart to the lost level. The wait ends on the first frame at or after
  // one second, hence up to a sixtieth more; 1e-9 allows for rounding.
  const double delay = fails[0].time - events.Named(ENUM_EVENT::HEART_CHANGE)[0].time;
  EXPECT_GE(delay, 1.0 - 1e-9);
  EXPECT_LT(delay, 1.0 + 1.0 / 60.0 + 1e-9);
  // With the last heart gone the effect-over event is not sent, so nothing gives the hero back its
  // moves.
  EXPECT_THAT(events.Named(ENUM_EVENT::DOEFFECT_OVER), IsEmpty());
  EXPECT_THAT(events.Named(ENUM_EVENT::GAME_OVER_WIN), IsEmpty());
  EXPECT_TRUE(Stage().GameOver());
  EXPECT_FALSE(Stage().CanMove());
  EXPECT_EQ(Sounds().back(), "yx_bg");
  EXPECT_THAT(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_FAIL),
              ElementsAre(ElementsAre("LOGE_GAME_OVER_FAIL", "900001", "45")))
      << "the level lost, in whole seconds played";
}

struct BossCase {
  const char* name;
  std::int32_t hero;
  std::int32_t boss;
  std::int32_t heartsBefore;
  // Hearts are those left after the fight, and seconds the part beyond whole minutes: 62 s and
  // about 3.5 more make 65, logged as 5.
  const char* logged;  // hearts_stars_seconds
  std::int32_t stars;
};

void PrintTo(const BossCase& c, std::ostream* os) {
  *os << c.name;
}

class BossFightTest : public InterActionTest, public ::testing::WithParamInterface<BossCase> {};

// Even a lost boss fight ends in GAME_OVER_WIN as long as a heart is left. With 2 hearts and 1
// against 4, one more heart goes; 2 of 3 lost at 2.5 seconds a question give 3 stars, logged as
// 1_3_5.
TEST_P(BossFightTest, TheBossFoughtWithAHeartLeftWinsTheLevel) {
  const BossCase& c = GetParam();
  auto level = SketchLevel("900001", 4, {1, 3});
  SetCell(*level, 0, 1, TYPE_GRID::PLATFORM, "+", 1);
  SetCell(*level, 2, 1, TYPE_GRID::PLATFORM, "+", 1);
  Open(level);
  PlaceHero(3, 1);
  level->CurHeart = c.heartsBefore;
  level->CurHp = c.hero;
  level->GridMap[10]->Value = c.boss;
  // The level started 62 seconds ago; the fight and its closing second add about 3.5 more.
  level->StartTime = Shifted(engine.Time().LocalNow(), -62000);
  InterAction::IntoBoss(level, Stage().Hero(), Stage().Views(), 10, test::ProgramServices());
  Frames(60 * 5);

  const auto wins = events.Named(ENUM_EVENT::GAME_OVER_WIN);
  ASSERT_EQ(wins.size(), 1U);
  EXPECT_EQ(wins[0].data, c.stars);
  // The order matters: the heart goes before the win is counted, so the stars already include it,
  // and DOEFFECT_OVER comes last, when the level is over and the stage stays closed.
  EXPECT_THAT(events.Names(),
              ::testing::ElementsAreArray(
                  c.hero > c.boss ? std::vector<std::string>{"GAME_OVER_WIN", "DOEFFECT_OVER"}
                                  : std::vector<std::string>{"HEART_CHANGE", "GAME_OVER_WIN",
                                                             "DOEFFECT_OVER"}));
  EXPECT_THAT(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_WIN),
              ElementsAre(ElementsAre("LOGE_GAME_OVER_WIN", "900001", c.logged)));
  EXPECT_THAT(LogRecords(LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_FAIL), IsEmpty())
      << "a heart lost with hearts left is no lost level";
  EXPECT_EQ(Sounds().back(), "yx_bg");
  EXPECT_TRUE(Stage().GameOver());
  EXPECT_FALSE(Stage().CanMove()) << "the closing DOEFFECT_OVER re-opens nothing";
}

// 65 seconds into the level: the seconds part is 5, over 2 questions 2.5 per question.
INSTANTIATE_TEST_SUITE_P(
    Table, BossFightTest,
    ::testing::Values(BossCase{"beaten_with_every_heart", 9, 4, 3, "3_5_5", 5},
                      BossCase{"beaten_after_a_heart_lost_earlier", 9, 4, 2, "2_4_5", 4},
                      BossCase{"a_draw_with_hearts_left", 4, 4, 3, "2_4_5", 4},
                      BossCase{"lost_to_the_boss_with_hearts_left", 1, 4, 2, "1_3_5", 3}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(InterActionTest, AFightOutlivesANewLevelStartAndStillEnds) {
  auto level = SketchLevel("900001", 4, {1, 3});
  SetCell(*level, 0, 1, TYPE_GRID::PLATFORM, "+", 1);
  SetCell(*level, 2, 1, TYPE_GRID::PLATFORM, "+", 1);
  Open(level);
  PlaceHero(1, 0);
  level->CurHp = 1;
  level->GridMap[4]->Value = 5;
  InterAction::IntoBoss(level, Stage().Hero(), Stage().Views(), 4, test::ProgramServices());
  Frames(40);
  // The debug panel starts another level mid-fight: the old scene goes, the fight goes on.
  StartLevel(SketchLevel("900002", 4, {1, 3}));
  Frames(60 * 3);
  // The fight keeps the level it was given. Starting 900002 replaces the scene, not that data, so
  // the heart comes off the old level.
  EXPECT_EQ(level->CurHeart, 2);
  // The 3 is from the start of the second level, which does not go through Open and so is not
  // cleared; the -1 is from the old fight.
  EXPECT_THAT(HeartChanges(), ElementsAre(3, -1));
  EXPECT_EQ(events.Named(ENUM_EVENT::DOEFFECT_OVER).size(), 1U);
}

// ---- stars ----

struct StarCase {
  std::int32_t lost;
  std::int64_t elapsedMs;
  std::int32_t questions;
  std::int32_t stars;
};

void PrintTo(const StarCase& c, std::ostream* os) {
  *os << c.lost << " lost, " << c.elapsedMs << " ms, " << c.questions << " questions";
}

class StarTest : public InterActionTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarTest, StarsFollowTheHeartsLostAndTheSecondsPartPerQuestion) {
  const StarCase& c = GetParam();
  Frames(30);
  DataStage level;
  level.InitHeart = 3;
  level.CurHeart = 3 - c.lost;
  level.QuesCount = c.questions;
  level.StartTime = Shifted(engine.Time().LocalNow(), -c.elapsedMs);
  EXPECT_EQ(InterAction::CalStarCount(level), c.stars);
}

// With one heart lost, 8 s over 2 questions is 4 a question and gives 2 stars; 9999 ms counts as 9
// s and still gives 2; 10 s is 5 a question and gives 1. With none lost the first step is at 3:
// 2999 ms gives 5 stars, 3000 ms gives 4. 119 s counts as 59 and 3600 s as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, StarTest,
    ::testing::Values(
        // Only the seconds part counts: 62 s in a level of one question is 2 per question.
        StarCase{0, 62000, 1, 5}, StarCase{0, 2999, 1, 5}, StarCase{0, 3000, 1, 4},
        StarCase{0, 59000, 20, 5}, StarCase{0, 119000, 1, 4}, StarCase{0, 3600000, 1, 5},
        StarCase{1, 2000, 1, 4}, StarCase{1, 3500, 1, 3}, StarCase{1, 8000, 2, 2},
        StarCase{1, 9999, 2, 2}, StarCase{1, 10000, 2, 1}, StarCase{2, 0, 1, 3},
        StarCase{2, 3000, 1, 2}, StarCase{2, 4000, 1, 1}, StarCase{2, 121000, 1, 3},
        StarCase{3, 9000, 1, 1}, StarCase{3, 60000, 4, 3}),
    [](const ::testing::TestParamInfo<StarCase>& param) {
      const StarCase& c = param.param;
      return std::to_string(c.lost) + "_lost_" + std::to_string(c.elapsedMs) + "_ms_" +
             std::to_string(c.questions) + "_questions";
    });

TEST_F(InterActionTest, TheSecondsPartIgnoresWholeMinutesAndFractions) {
  DataStage level;
  // Read once; no frame runs in the loop, so the clock stands still and 999 ms cannot turn into a
  // full second.
  const LocalDateTime now = engine.Time().LocalNow();
  // Fractions and whole minutes both go: 62500 ms is 62.5 s, so 2. The last pair adds a whole day
  // to 7 s, and the day drops out as well.
  for (const auto& [ms, seconds] : std::vector<std::pair<std::int64_t, std::int32_t>>{
           {0, 0}, {999, 0}, {62500, 2}, {3599999, 59}, {3600000, 0}, {86400000 + 7000, 7}}) {
    level.StartTime = Shifted(now, -ms);
    EXPECT_EQ(InterAction::SecondsPart(level), seconds) << ms << " ms";
  }
}

// Time at the parents' screen is not play: the stars count only the seconds played.
TEST_F(InterActionTest, TheSecondsPartLeavesOutTheTimeTheParentsScreenHeldPlay) {
  DataStage level;
  level.StartTime = engine.Time().LocalNow();
  Frames(60 * 10);
  GamePause::Set(true);
  Frames(60 * 25);
  EXPECT_EQ(InterAction::SecondsPart(level), 10) << "standing still while held";
  GamePause::Set(false);
  Frames(60 * 2);
  // 10 s before the hold and 2 s after it make 12, though 37 s of frames have run.
  EXPECT_EQ(InterAction::SecondsPart(level), 12);
  level.InitHeart = 3;
  level.CurHeart = 3;
  level.QuesCount = 3;
  EXPECT_EQ(InterAction::CalStarCount(level), 4) << "12 s over 3 questions, not 37 s";
}

}  // namespace
}  // namespace tobbel
