/*
 * Plays through the final screen, where the hero walks between three stands and a jump at the
 * right one restarts the game. Events posted to the screen show it, moves or clicks are pushed in,
 * and simulated time is run on until walks, delayed sounds or the restart are due. The results are
 * read from the screen's public state (PlayerSide, IsCanMove, the animation track) and from the
 * recorded sounds, log entries and events. Timing matters throughout: a walk has ended after 0.55
 * s, the restart comes one second after the jump and the spoken line four seconds after showing.
 */
#include "screens/SViewEndRestart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "flow/GameManager.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/PersistentStore.h"
#include "platform/tween/AnimationPlayer.h"
#include "support/ClickPointer.h"
#include "support/GameComponents.h"
#include "support/PressedKeys.h"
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

using Records = std::vector<std::vector<std::string>>;

// The shipped final screen under a canvas in a level scene, with the progress as the win screen
// leaves it before the final screen: back at the first level, no stars.
class SViewEndRestartTest : public test::StageScene, public ::testing::Test {
 protected:
  // A failed template load leaves end null instead of stopping here, since fatal assertions cannot
  // be used in a constructor; the first test asserts on the pointer. The hero's resting place is
  // read before any showing moves him.
  SViewEndRestartTest() {
    test::Game().voPlayer.level = "000001";
    test::Game().voPlayer.starCount = 0;

    test::RegisterGameComponents();
    Node* canvas = Add("Canvas");
    canvas->AddComponent<Canvas>();
    Node* root = TemplateLoader::Shared().Instantiate("Screens/ViewEndRestart", canvas);
    if (root != nullptr) end = root->GetComponent<SViewEndRestart>();
    if (end != nullptr) {
      end->Init();
      rest = end->playerCan->LocalPosition();
    }
  }

  [[nodiscard]] Node& Screen() const { return end->GetNode(); }
  [[nodiscard]] Node& Can() const { return *end->playerCan; }
  [[nodiscard]] std::string Animation() const {
    // Track 0 holds the figure's current animation; with nothing playing the name is empty, which
    // equals none of the animation names compared in the tests.
    const TrackEntry* entry = end->player->GetCurrent(0);
    return entry != nullptr ? entry->Name() : "";
  }
  [[nodiscard]] bool Looping() const {
    const TrackEntry* entry = end->player->GetCurrent(0);
    return entry != nullptr && entry->Loop();
  }
  // A walk is a tween on the playerCan node, so this turns false once the tween ends or is
  // stopped.
  [[nodiscard]] bool Walking() { return engine.Tweens().IsTweening(&Can()); }
  // Shows the screen and forgets what that showing logged and played.
  void Show() {
    // Showing plays the cheer and logs LOGE_GAME_OVER_ALL. With both cleared, tests can compare
    // the records with exact lists or expect them to be empty.
    Post(ENUM_EVENT::GAME_OVER_ALL);
    audio.ClearRecords();
    DataLogManagerForCore::Ins().ListTask.clear();
  }
  // One move, then long enough for the walk to end.
  void Walk(Move move) {
    Push(move);
    // Longer than the walk, so the hero stands and IsCanMove is true again before the next move. A
    // shorter wait would get that move dropped.
    Seconds(0.6);
  }
  [[nodiscard]] std::vector<double> VoiceTimes() const {
    std::vector<double> times;
    for (const AudioRecord& r : audio.Records()) {
      // Only the end of the clip name is compared, so a folder in front of it does not matter.
      if (r.action == AudioRecord::Action::Play && r.clip.ends_with(SViewEndRestart::kVoiceSound))
        times.push_back(r.time);
    }
    return times;
  }
  [[nodiscard]] bool ListensTo(std::string_view name) const {
    const auto& listeners = EventRegister::DicListoner();
    const auto it = listeners.find(name);
    if (it == listeners.end()) return false;
    return std::any_of(it->second->begin(), it->second->end(),
                       [this](const Listener& l) { return l.Receiver() == end; });
  }

  SViewEndRestart* end = nullptr;
  Vector3 rest;  // where the template puts the hero
  // Members are built before the constructor's body runs, so the store is in place before the
  // game's progress is changed.
  test::TempStore store_{"tobbel-end"};
};

TEST_F(SViewEndRestartTest, TemplateSettingsResolveAndTheStandsSitOneGapApart) {
  ASSERT_NE(end, nullptr);
  EXPECT_THAT(logs.errors, IsEmpty());
  ASSERT_TRUE(end->player);
  ASSERT_TRUE(end->playerCan);
  for (const char* name : {SViewEndRestart::kIdleAnimation, SViewEndRestart::kWalkAnimation,
                           SViewEndRestart::kJumpAnimation}) {
    EXPECT_TRUE(end->player->HasAnimation(name)) << name;
  }
  // Climbs from the figure's own node to the root. If playerCan were not on that path, the walk
  // would move an empty node and leave the figure behind.
  bool inside = false;
  for (const Node* n = &end->player->GetNode(); n != nullptr; n = n->Parent())
    inside = inside || n == &Can();
  EXPECT_TRUE(inside) << "the figure moves with playerCan";
  ASSERT_GT(end->Gap, 0.0F);
  // The hero's x is Gap times PlayerSide, so the drawn stands must sit at the same three places or
  // he would stop beside them.
  const float marks[] = {-end->Gap, 0.0F, end->Gap};
  const char* names[] = {"stands/left", "stands/middle", "stands/right"};
  for (int i = 0; i < 3; ++i) {
    const Node* mark = Screen().Find(names[i]);
    ASSERT_NE(mark, nullptr) << names[i];
    EXPECT_FLOAT_EQ(mark->LocalPosition().x, marks[i]) << names[i];
  }
  EXPECT_FALSE(Screen().ActiveSelf());
  // The side starts at -1; had the move been read, it would now be 0.
  Push(Move::Right);
  EXPECT_EQ(end->PlayerSide, -1) << "a hidden screen reads no move";
}

TEST_F(SViewEndRestartTest, MissingNodesAreLoggedAndTheScreenStillRestarts) {
  Node* other = Add("Other");
  auto* bare = test::AddWithServices<SViewEndRestart>(*other, test::ProgramScreens());
  bare->Configure({{"player", "no/hero"}, {"playerCan", "no/can"}, {"Gap", 300}});
  // The order counts in ElementsAre: playerCan is reported before player, although the settings
  // list them the other way round.
  EXPECT_THAT(logs.errors, ElementsAre(HasSubstr("no/can"), HasSubstr("no/hero")));
  bare->Init();
  Screen().SetActive(false);
  Post(ENUM_EVENT::GAME_OVER_ALL);
  Screen().SetActive(false);  // only the bare one stays shown
  // No time passes between the two moves. With no node to walk there is no tween to wait for, so
  // the side goes from -1 to 0 to 1 at once.
  Push(Move::Right);
  Push(Move::Right);
  EXPECT_EQ(bare->PlayerSide, 1) << "with nothing to walk the hero is there at once";
  Push(Move::Up);
  // Just past the one-second delay between the jump and the restart.
  Seconds(1.1);
  EXPECT_FALSE(other->ActiveSelf());
  ASSERT_NE(Stage().Level(), nullptr);
  EXPECT_EQ(Stage().Level()->ID, "000001");
}

TEST_F(SViewEndRestartTest, GameOverAllLogsShowsCheersAndPutsTheHeroLeft) {
  // Moved off his stand first, so the check below proves that showing puts him back. Only x is
  // replaced; y and z keep the template's values.
  Can().SetLocalPosition({123.0F, rest.y, rest.z});
  Post(ENUM_EVENT::GAME_OVER_ALL);
  EXPECT_TRUE(Screen().ActiveSelf());
  EXPECT_EQ(LogRecords(), Records({{"LOGE_GAME_OVER_ALL"}}));
  EXPECT_THAT(Sounds(), ElementsAre(SViewEndRestart::kCheerSound));
  EXPECT_EQ(end->PlayerSide, -1);
  EXPECT_EQ(Can().LocalPosition(), Vector3(-end->Gap, rest.y, rest.z));
  EXPECT_TRUE(end->IsCanMove);
  Push(Move::Down);
  EXPECT_FALSE(Walking()) << "a squat does nothing here";
}

TEST_F(SViewEndRestartTest, LeftAndRightWalkBetweenTheThreeStands) {
  struct Case {
    Move move;
    int side;
    float x;  // in gaps
    bool walks;
    float facing;
  };
  // The facing is the x scale, -1 being mirrored. The first Left is blocked at the edge and does
  // not turn the hero, while the later Left from the right stand does, and the next Right turns
  // him back.
  const Case cases[] = {
      {Move::Left, -1, -1.0F, false, 1.0F},  // already at the left edge
      {Move::Right, 0, 0.0F, true, 1.0F},   {Move::Right, 1, 1.0F, true, 1.0F},
      {Move::Right, 1, 1.0F, false, 1.0F},  // a third is ignored
      {Move::Left, 0, 0.0F, true, -1.0F},   {Move::Right, 1, 1.0F, true, 1.0F},
  };
  Show();
  int step = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("move " + std::to_string(step++));
    Push(c.move);
    EXPECT_EQ(end->PlayerSide, c.side);
    EXPECT_EQ(Walking(), c.walks);
    EXPECT_EQ(end->IsCanMove, !c.walks);
    EXPECT_EQ(Can().LocalScale(), Vector3(c.facing, 1.0F, 1.0F));
    if (c.walks) {
      EXPECT_EQ(Animation(), SViewEndRestart::kWalkAnimation);
      EXPECT_TRUE(Looping());
    }
    // Six cases of 0.55 s take about 3.3 s. A few more would reach the spoken line at 4 s and
    // break the check for silence at the end.
    Seconds(0.55);
    EXPECT_EQ(Can().LocalPosition(), Vector3(end->Gap * c.x, rest.y, rest.z));
    EXPECT_TRUE(end->IsCanMove);
    EXPECT_EQ(Animation(), SViewEndRestart::kIdleAnimation);
    EXPECT_TRUE(Looping());
  }
  EXPECT_THAT(Sounds(), IsEmpty()) << "walking is silent";
  EXPECT_THAT(LogRecords(), IsEmpty());
}

TEST_F(SViewEndRestartTest, JumpAtTheLeftOrMiddleStandDoesNothing) {
  test::EventLog starts({ENUM_EVENT::VIEW_INFO_SHOW});
  Show();
  // The first round jumps at the left stand, then the walk at its end brings the hero to the
  // middle for the second.
  for (int side : {-1, 0}) {
    SCOPED_TRACE("side " + std::to_string(side));
    ASSERT_EQ(end->PlayerSide, side);
    Push(Move::Up);
    EXPECT_TRUE(end->IsCanMove);
    EXPECT_FALSE(Walking());
    EXPECT_EQ(Animation(), SViewEndRestart::kIdleAnimation);
    // Long enough for a restart to show itself, yet the second silence check falls about 1.5 + 0.6
    // + 1.5 = 3.6 s after showing, still before the spoken line.
    Seconds(1.5);
    EXPECT_THAT(Sounds(), IsEmpty());
    EXPECT_THAT(LogRecords(), IsEmpty());
    EXPECT_TRUE(Screen().ActiveSelf());
    EXPECT_THAT(starts.seen, IsEmpty());
    Walk(Move::Right);
  }
}

TEST_F(SViewEndRestartTest, MovesDuringAWalkAreDroppedNotQueued) {
  Show();
  Push(Move::Right);
  // The walk is about half done here, so IsCanMove is false for the three moves that follow.
  Seconds(0.25);
  Push(Move::Right);
  Push(Move::Left);
  Push(Move::Up);
  EXPECT_EQ(end->PlayerSide, 0);
  Seconds(0.3);
  EXPECT_EQ(Can().LocalPosition().x, 0.0F);
  // Time enough for a queued move to start and finish, had one been kept.
  Seconds(1.0);
  EXPECT_EQ(Can().LocalPosition().x, 0.0F);
  EXPECT_FALSE(Walking());
  EXPECT_EQ(end->PlayerSide, 0);
  EXPECT_THAT(LogRecords(), IsEmpty());
}

TEST_F(SViewEndRestartTest, JumpAtTheRightStandRestartsTheGameASecondLater) {
  test::EventLog starts({ENUM_EVENT::VIEW_INFO_SHOW});
  Show();
  Walk(Move::Right);
  Walk(Move::Right);
  Push(Move::Up);
  EXPECT_EQ(LogRecords(), Records({{"LOGE_RESTART"}}));
  EXPECT_THAT(Sounds(), ElementsAre(SViewEndRestart::kConfirmSound));
  EXPECT_FALSE(end->IsCanMove);
  EXPECT_EQ(Animation(), SViewEndRestart::kJumpAnimation);
  EXPECT_FALSE(Looping());

  Push(Move::Left);
  Push(Move::Up);
  EXPECT_EQ(end->PlayerSide, 1) << "moves after the confirm are ignored";
  EXPECT_FALSE(Walking());
  EXPECT_EQ(LogRecords().size(), 1U);

  // At 0.9 s the restart is still pending, and 0.15 s more brings it to 1.05 s, just past the
  // second. The single jump has by then given way to the idle loop queued behind it.
  Seconds(0.9);
  EXPECT_EQ(Animation(), SViewEndRestart::kIdleAnimation) << "queued after the jump";
  EXPECT_TRUE(Looping());
  EXPECT_TRUE(Screen().ActiveSelf());
  EXPECT_THAT(starts.seen, IsEmpty());
  Seconds(0.15);
  EXPECT_FALSE(Screen().ActiveSelf());
  EXPECT_EQ(starts.seen.size(), 1U);
  ASSERT_NE(Stage().Level(), nullptr);
  EXPECT_EQ(Stage().Level()->ID, "000001");
}

TEST_F(SViewEndRestartTest, AClickOnAStandWalksTheHeroThereAndOnTheRightOneItRestarts) {
  test::PressedKeys pointer;
  engine.GetInput().SetBackend(&pointer);
  // The hit test needs the picture sizes to tell which stand lies under the pointer.
  engine.HitTest().SetPictureSizes(test::ClickPointer::SvgSizes(TOBBEL_RESOURCES_DIR));
  const auto click = [&](const char* stand) {
    pointer.pointer = test::ClickPointer::Click(*Screen().Find(stand));
    Frames(1);
    Seconds(0.6);
  };
  Show();
  click("stands/right");  // from the left: one stand on, as a step would
  EXPECT_EQ(end->PlayerSide, 0);
  click("stands/middle");
  EXPECT_EQ(end->PlayerSide, 0) << "already there";
  click("stands/left");
  EXPECT_EQ(end->PlayerSide, -1);
  // Starting from the left again, the first click brings the hero to the middle and the second to
  // the right stand; only the third, made while he stands there, confirms.
  click("stands/right");
  click("stands/right");
  EXPECT_EQ(end->PlayerSide, 1);
  EXPECT_THAT(LogRecords(), IsEmpty());
  click("stands/right");
  EXPECT_EQ(LogRecords(), Records({{"LOGE_RESTART"}}));
  // pointer is a local variable, so the input must not keep its address after the test.
  engine.GetInput().SetBackend(nullptr);
}

TEST_F(SViewEndRestartTest, SpokenLineFourSecondsAfterShowingUnlessHiddenFirst) {
  struct Case {
    const char* name;
    std::optional<double> confirmAt;  // seconds after showing, once at the right stand
    std::optional<double> hideAt;
    bool voice;
  };
  // The restart hides the screen one second after the confirm. Confirmed at 3.3 s it hides at 4.3
  // s, after the line has been spoken; confirmed at 1.5 s it hides at 2.5 s and the line is
  // dropped.
  const Case cases[] = {
      {"left alone", {}, {}, true},
      {"confirmed, hidden after 4 s", 3.3, {}, true},
      {"confirmed, hidden within 4 s", 1.5, {}, false},
      {"hidden by hand within 4 s", {}, 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hiding first makes every case a fresh showing, with the delay counted from zero and the hero
    // back at the left.
    Screen().SetActive(false);
    Show();
    const double shown = engine.Time().Time();
    if (c.confirmAt) {
      Walk(Move::Right);
      Walk(Move::Right);
      // The two walks have used 1.2 s, so confirmAt must not be less than that. For 3.3 the wait
      // is 2.1 s.
      Seconds(*c.confirmAt - 1.2);
      Push(Move::Up);
    }
    if (c.hideAt) {
      Seconds(*c.hideAt);
      Screen().SetActive(false);
    }
    // Fills up to 3.9 s after showing, whatever the case has already used; the max keeps the wait
    // from going negative.
    Seconds(std::max(0.0, 3.9 - (engine.Time().Time() - shown)));
    EXPECT_THAT(VoiceTimes(), IsEmpty()) << "not before 4 s";
    Seconds(2.5);
    const std::vector<double> voice = VoiceTimes();
    if (!c.voice) {
      EXPECT_THAT(voice, IsEmpty());
      continue;
    }
    ASSERT_EQ(voice.size(), 1U);
    // The small margin below allows for rounding, the one above for the line starting on the first
    // frame after the delay.
    EXPECT_GE(voice[0] - shown, SViewEndRestart::kVoiceDelaySeconds - 1e-6);
    EXPECT_LT(voice[0] - shown, SViewEndRestart::kVoiceDelaySeconds + 0.05);
  }
}

TEST_F(SViewEndRestartTest, EveryShowingStartsAgainAtTheLeftAndMovesOnlyWhileShown) {
  Show();
  Walk(Move::Right);
  Screen().SetActive(false);
  Push(Move::Left);
  Seconds(1.0);
  EXPECT_EQ(end->PlayerSide, 0) << "hidden: the movement listeners are gone";
  EXPECT_FALSE(Walking());

  Show();
  EXPECT_EQ(end->PlayerSide, -1);
  EXPECT_EQ(Can().LocalPosition(), Vector3(-end->Gap, rest.y, rest.z));
  Push(Move::Right);
  // Stops the walk well before its end, with the hero between two stands.
  Seconds(0.2);
  Screen().SetActive(false);  // in the middle of a walk
  Seconds(0.1);
  Show();
  EXPECT_EQ(end->PlayerSide, -1);
  EXPECT_TRUE(end->IsCanMove);
  EXPECT_FALSE(Walking()) << "the walk cut short does not go on";
  // The rest of the old walk would have finished within this second and pulled the hero off the
  // left stand.
  Seconds(1.0);
  EXPECT_EQ(Can().LocalPosition(), Vector3(-end->Gap, rest.y, rest.z));
  Walk(Move::Right);
  EXPECT_EQ(end->PlayerSide, 0);
  EXPECT_EQ(Can().LocalPosition().x, 0.0F);
}

}  // namespace
}  // namespace tobbel
