/*
 * Drives a single hero on a bare stage, without a stage manager or a level, and checks what a
 * player would see and hear. The fixture sets up resources, components, a camera and the stage
 * node, then builds the hero; each test calls one of his actions, steps the engine's frames and
 * reads the result back from his nodes. Animations are judged by the entry on track 0, values by
 * the active picture slots, and the end of a refused move or a value change by DOEFFECT_OVER
 * posts. Many checks come in pairs, straight after the call and again some frames later, so
 * stepping a frame between a call and its first check changes what is tested.
 */
#include "stage/Player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "platform/audio/AudioBackendScope.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/frame/EngineComponents.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "stage/FollowCamera.h"
#include "stage/SNumbers.h"
#include "stage/StageComponents.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ProgramServices.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr double kFrame = 1.0 / 60.0;

// Counts DOEFFECT_OVER posts with the game time of each.
class EffectOverProbe : public Object {
 public:
  // The listener is registered with this object's address, so the probe has to stay where it was
  // built until its destructor takes the listener out again.
  explicit EffectOverProbe(const GameTime& time) : time_(time) {
    EventRegister::AddEventListoner(ENUM_EVENT::DOEFFECT_OVER, Main());
  }
  ~EffectOverProbe() override {
    EventRegister::RemoveEventListoner(ENUM_EVENT::DOEFFECT_OVER, Main());
  }
  // A copy would never have been registered, yet its destructor would still try to remove a
  // listener.
  EffectOverProbe(const EffectOverProbe&) = delete;
  EffectOverProbe& operator=(const EffectOverProbe&) = delete;

  void OnOver(const EventData&) { times.push_back(time_.Time()); }
  std::vector<double> times;

 private:
  // Adding and removing each build their own Listener from the same object and method, so both
  // must go through here to name the same one.
  Listener Main() { return Listener::Of(this, &EffectOverProbe::OnOver); }
  const GameTime& time_;
};

class PlayerTest : public ::testing::Test, public test::EngineFixture {
 protected:
  // The resource root and the component registrations come before the Player, because his
  // constructor already builds nodes and components from them.
  PlayerTest() {
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    ComponentRegistry& registry = ComponentRegistry::Shared();
    RegisterEngineComponents(registry);
    StageComponents::Register(registry, &test::ProgramServices);
    // Registered here too while the stage's registry does not list them yet; harmless twice.
    registry.Register<SNumbers>("SNumbers");
    registry.Register<FollowCamera>("FollowCamera");
    camera = Add("Main Camera");
    // The camera test measures from this height of 4: a hero raised by 3 must bring the camera to
    // 7.
    camera->SetLocalPosition({0.0F, 4.0F, -10.0F});
    stage = Add("Stage");
    hero = std::make_unique<Player>(stage, test::ProgramServices());
    Frames(1);  // the opening frame has no duration
  }

  // Gives an empty name when nothing plays on track 0, so a comparison fails with a readable
  // message instead of a crash.
  [[nodiscard]] std::string Current() const {
    const TrackEntry* entry = hero->GetRole()->GetCurrent(0);
    return entry == nullptr ? "" : entry->Name();
  }
  // Unlike Current, this needs an entry on track 0; call it only after an action has started an
  // animation.
  [[nodiscard]] float CurrentTime() const { return hero->GetRole()->GetCurrent(0)->TrackTime(); }
  // Facing is not stored anywhere here: a negative x scale on the role's node means left.
  [[nodiscard]] bool FacesLeft() const { return hero->GetRole()->GetNode().LocalScale().x < 0; }
  [[nodiscard]] Vector3 Position() const { return hero->GetTrans()->LocalPosition(); }
  [[nodiscard]] Node& Badge() const { return hero->GetNumbers()->GetNode(); }

  // Steps until the game clock has moved on by the seconds (to the frame).

  // The animations track 0 plays over the next seconds, one name per play started.
  std::vector<std::string> PlaysOver(double seconds) {
    // The play already running counts as the first one, so a caller can start an action and call
    // this without stepping a frame in between.
    std::vector<std::string> plays{Current()};
    float lastTime = CurrentTime();
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      Frames(1);
      const float time = CurrentTime();
      // A changed name is not enough, as a sequence may queue the same animation twice. The second
      // play shows only as track time falling back, for example from 0.50 to 0.01 with the name
      // still vimo_05_attack.
      if (Current() != plays.back() || time < lastTime) plays.push_back(Current());
      lastTime = time;
    }
    return plays;
  }

  // The pictures the display shows, left to right.
  static std::vector<std::string> Pictures(const SNumbers& numbers) {
    std::vector<std::string> out;
    const auto& slots = numbers.Slots();
    // Slot 0 is the rightmost digit, so the walk runs backwards: 12 has its 2 in slot 0 and its 1
    // in slot 1. The index is unsigned, hence the test before the decrement, which also copes with
    // no slots at all.
    for (std::size_t i = slots.size(); i-- > 0;) {
      // Hidden slots are skipped, but an active slot without a picture stays in the list as an
      // empty string; that is how a space in a text appears.
      if (slots[i]->GetNode().ActiveSelf()) out.push_back(slots[i]->Sprite());
    }
    return out;
  }

  Node* camera = nullptr;
  Node* stage = nullptr;
  // Declared in the derived fixture, so the hero is destroyed before the engine fixture beneath
  // him.
  std::unique_ptr<Player> hero;
};

TEST_F(PlayerTest, TemplateHoldsEveryPartAndAnimationAndTheHeroStartsFacingRight) {
  test::LogCapture log;
  Player other(
      stage,
      test::ProgramServices());  // made under the capture, so any complaint of the template shows
  EXPECT_THAT(log.errors, IsEmpty());

  Node* trans = other.GetTrans();
  ASSERT_NE(trans, nullptr);
  EXPECT_EQ(trans->Parent(), stage);
  ASSERT_NE(other.GetText(), nullptr);
  EXPECT_EQ(other.GetText()->Value(), "");
  ASSERT_NE(other.GetCamBox(), nullptr);
  ASSERT_NE(other.GetRole(), nullptr);
  ASSERT_NE(other.GetNumbers(), nullptr);
  ASSERT_NE(other.GetAttackNumbers(), nullptr);
  EXPECT_EQ(other.GetRole()->GetNode().LocalScale(), Vector3(1, 1, 1));
  EXPECT_EQ(other.GetNumbers()->GetNode().LocalPosition(), Vector3(-1.0F, 1.5F, 0.0F));
  EXPECT_FALSE(other.GetAttackNumbers()->GetNode().ActiveSelf());
  Node* vcam = trans->Find("VCam");
  ASSERT_NE(vcam, nullptr);
  EXPECT_FALSE(vcam->ActiveSelf());
  EXPECT_NE(vcam->GetComponent<FollowCamera>(), nullptr);

  for (const char* name :
       {"vimo_01_idle", "vimo_02_go", "vimo_03_jump", "vimo_04_down", "vimo_05_attack",
        "vimo_06_damage", "vimo_12_death", "vimo_13_win", "vimo_14_fear"}) {
    EXPECT_TRUE(other.GetRole()->HasAnimation(name)) << name;
  }
  // Queued entries loop; Set entries must not, or a Set after a queued sequence is skipped.
  EXPECT_FALSE(other.GetRole()->ConfiguredLoop());
  // Stepping frames under the capture also catches errors that appear only once the new components
  // update.
  Frames(2);
  EXPECT_THAT(log.errors, IsEmpty());
}

TEST_F(PlayerTest, FacingMirrorsTheRoleAndPutsTheBadgeBehindTheBack) {
  hero->SetScale(true);
  EXPECT_EQ(hero->GetRole()->GetNode().LocalScale(), Vector3(-1, 1, 1));
  EXPECT_EQ(Badge().LocalPosition(), Vector3(1.0F, 1.5F, 0.0F));
  hero->SetScale(false);
  EXPECT_EQ(hero->GetRole()->GetNode().LocalScale(), Vector3(1, 1, 1));
  EXPECT_EQ(Badge().LocalPosition(), Vector3(-1.0F, 1.5F, 0.0F));
}

TEST_F(PlayerTest, SetToMovesOnlyTheColumn) {
  // Row and depth start out non-zero, so a SetTo that cleared them would be noticed.
  hero->MoveTo({1.0F, 2.0F, 3.0F}, {.isTween = false});
  hero->SetTo(-2.5F);
  EXPECT_EQ(Position(), Vector3(-2.5F, 2.0F, 3.0F));
}

TEST_F(PlayerTest, MoveWithoutTweenJumpsThereAndLeavesAnimationAndCallbackAlone) {
  hero->DoAttack();
  // The entry's address is kept because the name alone could not tell an untouched attack from one
  // started afresh.
  const TrackEntry* before = hero->GetRole()->GetCurrent(0);
  int calls = 0;
  hero->MoveTo({2.5F, 3.0F, 0.0F}, {.isTween = false, .callback = [&] { ++calls; }});
  EXPECT_EQ(Position(), Vector3(2.5F, 3.0F, 0.0F));
  EXPECT_EQ(hero->GetRole()->GetCurrent(0), before);
  EXPECT_EQ(Current(), "vimo_05_attack");
  EXPECT_FALSE(FacesLeft());
  EXPECT_FALSE(engine.Tweens().IsTweening(hero->GetTrans()));
  // The callback must not come late either, so a full second passes before the count is checked.
  Seconds(1.0);
  EXPECT_EQ(calls, 0);
}

TEST_F(PlayerTest, TweenedMovesPickTheirAnimationAndTurnOnlyWhenWalkingSideways) {
  struct Case {
    const char* name;
    Vector3 from;
    Vector3 to;
    bool facingLeft;
    bool isScale;
    const char* animation;
    bool facingLeftAfter;
  };
  // A change of height decides first: up is a jump, down a fall, and the facing stays even with
  // isScale set, so "up and right" begun facing left ends facing left. Only a move along the row
  // walks, and it turns the hero only if isScale allows it.
  const Case cases[] = {
      {"up and right", {0, 0, 0}, {2.5F, 3, 0}, true, true, "vimo_03_jump", true},
      {"straight up", {0, 0, 0}, {0, 3, 0}, false, true, "vimo_03_jump", false},
      {"down and left", {0, 3, 0}, {-2.5F, 0, 0}, false, true, "vimo_04_down", false},
      {"right", {0, 3, 0}, {2.5F, 3, 0}, true, true, "vimo_02_go", false},
      {"left", {0, 3, 0}, {-2.5F, 3, 0}, false, true, "vimo_02_go", true},
      {"left without turning", {0, 3, 0}, {-2.5F, 3, 0}, false, false, "vimo_02_go", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hero->MoveTo(c.from, {.isTween = false});
    hero->SetScale(c.facingLeft);
    int calls = 0;
    hero->MoveTo(c.to, {.isScale = c.isScale, .usetime = 0.5F, .callback = [&] { ++calls; }});
    EXPECT_EQ(Current(), c.animation);
    EXPECT_EQ(FacesLeft(), c.facingLeftAfter);
    // Half of the 0.5 seconds: the hero must be clearly between both ends and the callback still
    // pending.
    Seconds(0.25);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Near(Position(), c.from));
    EXPECT_FALSE(Near(Position(), c.to));
    // The two extra frames give the tween room to finish on a frame boundary.
    Seconds(0.25 + 2 * kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Position(), c.to);
    EXPECT_EQ(Current(), "vimo_01_idle");
    EXPECT_EQ(FacesLeft(), c.facingLeftAfter);
  }
}

TEST_F(PlayerTest, MoveToWhereTheHeroStandsStillEndsIdleAndCallsBack) {
  hero->MoveTo({2.5F, 3.0F, 0.0F}, {.isTween = false});
  hero->SetScale(true);
  hero->DoAttack();
  std::vector<std::string> calls;
  // The callback records the animation current at that moment, so one list proves both that it ran
  // once and what was set before it.
  hero->MoveTo(Position(), {.usetime = 0.5F, .callback = [&] { calls.push_back(Current()); }});
  EXPECT_EQ(Current(), "vimo_05_attack");
  EXPECT_TRUE(FacesLeft());
  Seconds(0.5 + 2 * kFrame);
  // Idle is set before the callback runs.
  EXPECT_THAT(calls, ElementsAre("vimo_01_idle"));
  EXPECT_TRUE(FacesLeft());

  // Without isChangeAni the animation is left alone at both ends.
  hero->DoDamage();
  int plain = 0;
  // This move goes left and the hero already faces left, so the facing holds. The damage animation
  // must still be current at the end, where a default move would have switched to idle.
  hero->MoveTo({0.0F, 3.0F, 0.0F},
               {.isChangeAni = false, .usetime = 0.5F, .callback = [&] { ++plain; }});
  EXPECT_TRUE(FacesLeft());
  Seconds(0.5 + 2 * kFrame);
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(Current(), "vimo_06_damage");
}

TEST_F(PlayerTest, RefusedMovesWalkBackAndSendOneEffectOverAtTheirEnd) {
  struct Case {
    const char* name;
    bool teeter;  // DiaoXiaQuLa, else Zhuangqiang
    bool isleft;
    double seconds;
    std::vector<std::string> sounds;
  };
  // A bump takes 0.3 seconds out and 0.3 back, 0.6 in all. A teeter has the same 0.3 out, and the
  // remaining 1.6 cover the trembling and the way back.
  const Case cases[] = {
      {"bump left", false, true, 0.6, {"Music/effect/yx_kongqiqiang"}},
      {"bump right", false, false, 0.6, {"Music/effect/yx_kongqiqiang"}},
      {"teeter left", true, true, 1.9, {"Music/effect/yx_vimostep", "Music/effect/yx_vimoshake"}},
      {"teeter right", true, false, 1.9, {"Music/effect/yx_vimostep", "Music/effect/yx_vimoshake"}},
  };
  const float gap = 1.25F;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Backend and probe are new for each case, so sounds and posts of an earlier case cannot leak
    // in. The scope is declared after the backend and so lets go of it first.
    RecordingAudioBackend audio;
    AudioBackendScope installed(audio);
    EffectOverProbe over(engine.Time());
    const Vector3 p{2.5F, 3.0F, 0.0F};
    hero->MoveTo(p, {.isTween = false});
    hero->SetScale(c.isleft);  // facing the wall or edge already must not matter
    const double start = engine.Time().Time();

    if (c.teeter) {
      hero->DiaoXiaQuLa(c.isleft, gap);
    } else {
      hero->Zhuangqiang(c.isleft, gap);
    }
    EXPECT_EQ(Current(), "vimo_02_go");
    EXPECT_EQ(FacesLeft(), c.isleft);
    // The first leg ends when the hero turns back (bump) or starts trembling (teeter); the next
    // tween has not moved it yet then.
    const auto firstLegOver = [&] {
      return c.teeter ? Current() == "vimo_14_fear" : FacesLeft() != c.isleft;
    };
    // The one-second limit turns a hero who never reaches the turning point into a failed check
    // instead of an endless loop.
    while (!firstLegOver() && engine.Time().Time() - start < 1.0)
      Frames(1);
    EXPECT_NEAR(engine.Time().Time() - start, 0.3, 2 * kFrame);
    // Half a platform towards the side, on the same row.
    EXPECT_EQ(Position(), Vector3(c.isleft ? p.x - gap : p.x + gap, p.y, 0.0F));
    if (c.teeter) {
      EXPECT_EQ(FacesLeft(), c.isleft);
      Seconds(1.0);
      EXPECT_EQ(Current(), "vimo_14_fear");
      EXPECT_EQ(Position(), Vector3(c.isleft ? p.x - gap : p.x + gap, p.y, 0.0F));
    } else {
      EXPECT_EQ(Current(), "vimo_02_go");
    }
    EXPECT_THAT(over.times, IsEmpty());

    while (over.times.empty() && engine.Time().Time() - start < c.seconds + 1.0)
      Frames(1);
    ASSERT_EQ(over.times.size(), 1U);
    // The lower bound allows only for rounding in the summed clock; the upper one allows a few
    // frames, since each leg can end only on a frame.
    EXPECT_GE(over.times[0] - start, c.seconds - 1e-6);
    EXPECT_LE(over.times[0] - start, c.seconds + 3 * kFrame);
    EXPECT_EQ(Position(), p);
    // Walking back turns him round, so a bump to the left ends facing right.
    EXPECT_EQ(FacesLeft(), !c.isleft);
    EXPECT_EQ(Current(), "vimo_01_idle");
    // A second post from a leftover tween or callback would arrive in this extra second.
    Seconds(1.0);
    EXPECT_EQ(over.times.size(), 1U);

    std::vector<std::string> sounds;
    for (const auto& record : audio.Records()) {
      if (record.action == AudioRecord::Action::Play) sounds.push_back(record.clip);
    }
    EXPECT_THAT(sounds, ElementsAreArray(c.sounds));
  }
}

TEST_F(PlayerTest, DoJumpWhileJumpingStartsTheJumpAgainAndEndsStanding) {
  hero->DoJump();
  EXPECT_EQ(Current(), "vimo_03_jump");
  Seconds(0.2);
  ASSERT_EQ(Current(), "vimo_03_jump");
  // Makes sure the first jump is well under way, otherwise a time of zero after the second call
  // would prove nothing.
  EXPECT_GT(CurrentTime(), 0.15F);
  hero->DoJump();
  EXPECT_EQ(Current(), "vimo_03_jump");
  EXPECT_EQ(CurrentTime(), 0.0F);
  // One jump, then standing: the queued idle of the first jump went with it.
  EXPECT_THAT(PlaysOver(1.5), ElementsAre("vimo_03_jump", "vimo_01_idle"));
}

TEST_F(PlayerTest, SettingTheAnimationAlreadyPlayingDoesNotRestartIt) {
  hero->SetIdle();
  Seconds(0.5);
  // Plain sets skip an animation that is already current, in contrast to DoJump, which starts
  // over.
  const float played = CurrentTime();
  hero->SetIdle();
  EXPECT_EQ(Current(), "vimo_01_idle");
  EXPECT_FLOAT_EQ(CurrentTime(), played);
}

TEST_F(PlayerTest, FightSequencesPlayEachQueuedNameOnceAndEndStanding) {
  struct Case {
    const char* name;
    void (Player::*call)();
    std::vector<std::string> plays;
  };
  const Case cases[] = {
      {"won",
       &Player::DoAttack,
       {"vimo_05_attack", "vimo_05_attack", "vimo_13_win", "vimo_01_idle"}},
      // The same fight twice in a row starts over: the second Set is not skipped.
      {"won again",
       &Player::DoAttack,
       {"vimo_05_attack", "vimo_05_attack", "vimo_13_win", "vimo_01_idle"}},
      {"drawn",
       &Player::DoAttackFail,
       {"vimo_05_attack", "vimo_05_attack", "vimo_12_death", "vimo_12_death", "vimo_01_idle"}},
      {"lost",
       &Player::DoDamage,
       {"vimo_06_damage", "vimo_06_damage", "vimo_12_death", "vimo_12_death", "vimo_01_idle"}},
      {"hit once", &Player::DoDamageOne, {"vimo_06_damage", "vimo_01_idle"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ((*hero).*c.call)();
    // All cases use the same hero in turn, so four seconds must be enough for the longest sequence
    // to reach idle; otherwise the next case would start in the middle of the last one.
    EXPECT_THAT(PlaysOver(4.0), ElementsAreArray(c.plays));
  }
}

TEST_F(PlayerTest, ComparisonTextReplacesTheBadgeWhileItShows) {
  // Gives the badge a value first, so that its return after the comparison can be checked by its
  // 8.
  hero->DoHp(8, false);
  const Vector3 at{3.25F, 4.8F, 0.0F};
  hero->ShowHideAttackNum(true, "5 < 8", at);
  Node& attack = hero->GetAttackNumbers()->GetNode();
  EXPECT_TRUE(attack.ActiveSelf());
  EXPECT_TRUE(Near(attack.Position(), at));
  EXPECT_FALSE(Badge().ActiveSelf());
  EXPECT_THAT(Pictures(*hero->GetAttackNumbers()),
              ElementsAre("Number/big_5", "", "Number/big_lt", "", "Number/big_8"));

  hero->ShowHideAttackNum(false, "", Vector3::Zero());
  EXPECT_FALSE(attack.ActiveSelf());
  EXPECT_TRUE(Badge().ActiveSelf());
  EXPECT_THAT(Pictures(*hero->GetNumbers()), ElementsAre("Number/big_8"));
}

TEST_F(PlayerTest, ValueBadgeShowsTheFirstValueAtOnceAndRollsLaterOnes) {
  EffectOverProbe over(engine.Time());
  hero->DoHp(7, false);
  EXPECT_THAT(Pictures(*hero->GetNumbers()), ElementsAre("Number/big_7"));
  EXPECT_THAT(over.times, IsEmpty());

  // Unlike the first call, this one passes true and must post DOEFFECT_OVER before it returns,
  // without waiting for the roll.
  hero->DoHp(12, true);
  // Sent in the same call, while the badge has not moved yet.
  EXPECT_EQ(over.times.size(), 1U);
  EXPECT_THAT(Pictures(*hero->GetNumbers()), ElementsAre("Number/big_7"));
  // The roll does not count up from 7: three frames in the badge shows 0, and four frames later
  // the final 12.
  Frames(3);
  EXPECT_THAT(Pictures(*hero->GetNumbers()), ElementsAre("Number/big_0"));
  Frames(4);
  EXPECT_THAT(Pictures(*hero->GetNumbers()), ElementsAre("Number/big_1", "Number/big_2"));
  EXPECT_EQ(over.times.size(), 1U);
}

TEST_F(PlayerTest, CameraRigFollowsTheHeroUpButNotSideways) {
  Node* vcam = hero->GetTrans()->Find("VCam");
  vcam->SetActive(true);
  Vector3 rig = vcam->Position();
  // The rig hangs under the hero, so its world x is set to the middle before following starts.
  rig.x = 0.0F;
  vcam->SetPosition(rig);
  Frames(1);
  EXPECT_TRUE(Near(camera->Position(), {0.0F, 4.0F, -10.0F}));

  hero->MoveTo({2.5F, 3.0F, 0.0F}, {.isTween = false});
  Frames(1);
  const float firstStep = camera->Position().y;
  // The camera eases towards its goal: after one frame it has left 4 but not reached 7, and it
  // gets within 0.01 only over the next seconds.
  EXPECT_GT(firstStep, 4.0F);
  EXPECT_LT(firstStep, 7.0F);
  Seconds(3.0);
  EXPECT_TRUE(Near(camera->Position(), {0.0F, 7.0F, -10.0F}, 0.01F));

  // Once the rig is off (the level is over) the camera stays where it is.
  vcam->SetActive(false);
  // With the rig active this height would call for 9 + 4 = 13, so a camera still at 7 shows that
  // following has stopped.
  hero->MoveTo({0.0F, 9.0F, 0.0F}, {.isTween = false});
  Seconds(1.0);
  EXPECT_TRUE(Near(camera->Position(), {0.0F, 7.0F, -10.0F}, 0.01F));
}

}  // namespace
}  // namespace tobbel
