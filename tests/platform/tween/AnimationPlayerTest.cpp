/*
 * Plays small keyed animations on a hero node with one child, "body", and reads the result back
 * from the nodes, the sprite and the current track entry. SetAnimation poses the nodes at once,
 * AddAnimation queues behind what is playing, and the frames run by the fixture move track time
 * on, hand over to queued entries and fire completion callbacks. Poses are laid over a rest
 * placement, which comes back when a track is cleared. Completed plays are collected by name in a
 * log, so tests can check their order and number.
 */
#include "platform/frame/EngineComponents.h"
#include "platform/tween/AnimationPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using nlohmann::json;
using test::EngineFixture;
using test::LogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each animation leaves a distinct mark on "body", so the pose tells which one plays.
const char* const kAnimations = R"({
  "animations": {
    "idle": {"duration": 1.0, "parts": {"body": [
      {"time": 0, "offset": [0, 0], "rotation": 0, "scale": [1, 1], "sprite": "Pictures/idle_a"},
      {"time": 0.4, "sprite": "Pictures/idle_b_with_a_longer_name"},
      {"time": 1, "offset": [0, 1], "rotation": 90, "scale": [2, 3]}]}},
    "walk": {"duration": 0.5, "parts": {"body": [{"time": 0, "offset": [1, 0]}]}},
    "jump": {"duration": 0.25, "parts": {"body": [{"time": 0, "offset": [0, 2]}]}},
    "attack": {"duration": 0.2, "parts": {"body": [{"time": 0, "offset": [3, 0]}]}},
    "lean": {"duration": 1.0, "parts": {"body": [{"time": 0, "rotation": 45}],
                                       "": [{"time": 0, "offset": [0, 0.5]}]}}
  }})";

// Neither zero nor one, so a pose that replaced the rest instead of building on it would show.
// Offsets and rotations are added, scales multiplied: a key scale of (2, 3) on this rest gives (4,
// 6).
const Vector3 kRestPosition{2.0F, 3.0F, 0.5F};
const Vector3 kRestEuler{0.0F, 0.0F, 10.0F};
const Vector3 kRestScale{2.0F, 2.0F, 1.0F};

// A base named before EngineFixture is built earlier and destroyed later, so the log still exists
// while the engine and its callbacks are torn down.
struct Journal {
  std::vector<std::string> log;
};

// Placement and sprite of "body" are set before the player is configured, so they are what it
// finds as the rest. The raw pointers refer to nodes and components owned by the scene and stay
// usable only while those live.
class AnimationPlayerTest : public ::testing::Test, public Journal, public EngineFixture {
 protected:
  AnimationPlayerTest() {
    hero = Add("hero");
    body = hero->CreateChild("body");
    body->SetLocalPosition(kRestPosition);
    body->SetLocalEulerAngles(kRestEuler);
    body->SetLocalScale(kRestScale);
    sprite = body->AddComponent<SpriteRenderer>();
    sprite->SetSprite("Pictures/rest");
    player = hero->AddComponent<AnimationPlayer>();
    player->Configure(json::parse(kAnimations));
    Frames(1);  // the first frame has no duration; from here every frame is 1/60 s
  }

  // An empty track gives a readable name instead of a null access, so a failed comparison says
  // what went wrong.
  [[nodiscard]] std::string Playing(int track = 0) const {
    const TrackEntry* entry = player->GetCurrent(track);
    return entry != nullptr ? entry->Name() : std::string("(none)");
  }
  // Has no null check: the track must have a current entry.
  [[nodiscard]] float Time(int track = 0) const { return player->GetCurrent(track)->TrackTime(); }
  // The callback runs once per completed play, so a looping entry adds its name again after each
  // loop. A null entry fails the test here but only leaves this helper; the caller goes on.
  void Record(TrackEntry* entry) {
    ASSERT_NE(entry, nullptr);
    entry->SetOnComplete([this](TrackEntry& e) { log.push_back(e.Name()); });
  }

  LogCapture logs;
  Node* hero = nullptr;
  Node* body = nullptr;
  SpriteRenderer* sprite = nullptr;
  AnimationPlayer* player = nullptr;
};

// Leaves room for the rounding that builds up when many 1/60 s frames are added.
constexpr float kEps = 1e-3F;

TEST_F(AnimationPlayerTest, KeysInterpolateOnTheRestPlacement) {
  struct Case {
    bool loop;
    double seconds;  // played
    float t;         // where in "idle" that lands
    const char* sprite;
  };
  // The middle key of "idle" sets only a sprite, so offset, rotation and scale run straight from
  // the key at 0 to the key at 1. At 0.5 s that is offset 0.5, rotation 45 and scale (1.5, 2),
  // while the sprite does not blend and has already switched at 0.4.
  const Case cases[] = {
      {false, 0.0, 0.0F, "Pictures/idle_a"},
      {false, 0.25, 0.25F, "Pictures/idle_a"},
      {false, 0.5, 0.5F, "Pictures/idle_b_with_a_longer_name"},
      {false, 0.75, 0.75F, "Pictures/idle_b_with_a_longer_name"},
      {false, 1.5, 1.0F, "Pictures/idle_b_with_a_longer_name"},  // a single play holds its end
      {true, 1.25, 0.25F, "Pictures/idle_a"},                    // a loop starts over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loop " << c.loop << " after " << c.seconds << " s");
    // Starting again on the same track resets its time, so each case counts from zero and not from
    // where the last one stopped.
    ASSERT_NE(player->SetAnimation(0, "idle", c.loop), nullptr);
    Seconds(c.seconds);
    EXPECT_TRUE(Near(body->LocalPosition(), kRestPosition + Vector3(0.0F, c.t, 0.0F), kEps));
    EXPECT_TRUE(
        Near(body->LocalEulerAngles(), kRestEuler + Vector3(0.0F, 0.0F, 90.0F * c.t), 0.05F));
    // At t = 0.5 the rest (2, 2, 1) times (1.5, 2, 1) gives (3, 4, 1).
    EXPECT_TRUE(
        Near(body->LocalScale(), kRestScale.Scaled({1.0F + c.t, 1.0F + 2.0F * c.t, 1.0F}), kEps));
    EXPECT_EQ(sprite->Sprite(), c.sprite);
  }
  player->ClearTrack(0);
  // Compared exactly: the rest has to be put back from stored values, not worked out by undoing
  // the pose.
  EXPECT_EQ(body->LocalPosition(), kRestPosition);
  EXPECT_EQ(body->LocalScale(), kRestScale);
  EXPECT_EQ(sprite->Sprite(), "Pictures/rest");
}

TEST_F(AnimationPlayerTest, SetReplacesAtOnceAndDropsTheQueue) {
  player->SetAnimation(0, "idle", true);
  player->AddAnimation(0, "jump", false, 0.0F);
  Seconds(0.5);
  TrackEntry* walk = player->SetAnimation(0, "walk", true);
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(player->GetCurrent(0), walk);
  EXPECT_EQ(walk->Name(), "walk");
  EXPECT_TRUE(walk->Loop());
  EXPECT_EQ(walk->TrackTime(), 0.0F);
  // The pose changes before any frame runs.
  EXPECT_TRUE(Near(body->LocalPosition(), kRestPosition + Vector3(1.0F, 0.0F, 0.0F)));
  Seconds(2.0);
  EXPECT_EQ(Playing(), "walk");  // "jump" went with the replaced entry
  // Track time counts on across loops: after four plays of 0.5 s it reads 2.0, not 0.
  EXPECT_NEAR(Time(), 2.0F, kEps);
}

TEST_F(AnimationPlayerTest, QueuedEntryStartsAfterOnePlayPlusDelay) {
  struct Case {
    float delay;
    double before;  // still the first entry
    double after;   // the queued one has played for after - 0.2 - delay
  };
  // "attack" lasts 0.2 s. With a delay of 0.1 the hand-over falls at 0.3, so 0.25 still shows
  // "attack" and at 0.4 "idle" has played for 0.1.
  const Case cases[] = {{0.0F, 0.15, 0.25}, {0.1F, 0.25, 0.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "delay " << c.delay);
    log.clear();
    Record(player->SetAnimation(0, "attack", false));
    TrackEntry* idle = player->AddAnimation(0, "idle", true, c.delay);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(Playing(), "attack");
    Seconds(c.before);
    EXPECT_EQ(Playing(), "attack");
    // In the delayed case "attack" is already past its end here and holds its last pose until the
    // delay is over.
    EXPECT_TRUE(Near(body->LocalPosition(), kRestPosition + Vector3(3.0F, 0.0F, 0.0F)));
    Seconds(c.after - c.before);
    EXPECT_EQ(player->GetCurrent(0), idle);
    // The time past the hand-over carries into the new entry.
    EXPECT_NEAR(Time(), static_cast<float>(c.after) - 0.2F - c.delay, kEps);
    // Holding the end during the delay must not count as a further play.
    EXPECT_THAT(log, ElementsAre("attack"));
  }
}

TEST_F(AnimationPlayerTest, LoopingEntryHandsOverAtTheEndOfTheLoopInProgress) {
  // Queued right away: after the first loop.
  player->SetAnimation(0, "walk", true);
  player->AddAnimation(0, "jump", false, 0.0F);
  // One loop of "walk" is 0.5 s: 0.45 is just before its end, and the next 0.1 crosses it.
  Seconds(0.45);
  EXPECT_EQ(Playing(), "walk");
  Seconds(0.1);
  EXPECT_EQ(Playing(), "jump");

  // Queued in the middle of the second loop: at its end, not at once and not back at the first.
  player->SetAnimation(0, "walk", true);
  Seconds(0.7);
  // Queued at 0.7, inside the loop from 0.5 to 1.0. At 0.95 "walk" still plays; at 1.05 "jump" has
  // run for 0.05.
  player->AddAnimation(0, "jump", false, 0.0F);
  Seconds(0.25);
  EXPECT_EQ(Playing(), "walk");
  Seconds(0.1);
  EXPECT_EQ(Playing(), "jump");
  EXPECT_NEAR(Time(), 0.05F, kEps);
}

TEST_F(AnimationPlayerTest, AQueuedSequencePlaysEachOnceAndStaysOnTheLast) {
  // attack 0.2 + attack 0.2 + jump 0.25, then idle looping.
  Record(player->SetAnimation(0, "attack", false));
  Record(player->AddAnimation(0, "attack", false, 0.0F));
  Record(player->AddAnimation(0, "jump", false, 0.0F));
  Record(player->AddAnimation(0, "idle", true, 0.0F));
  struct Sample {
    double at;
    const char* playing;
    float trackTime;
  };
  // Hand-overs fall at 0.2, 0.4 and 0.65. The sample at 0.3 is therefore 0.1 into the second
  // "attack", and the one at 3.0 is 2.35 into "idle".
  const Sample samples[] = {{0.1, "attack", 0.1F},
                            {0.3, "attack", 0.1F},
                            {0.55, "jump", 0.15F},
                            {0.7, "idle", 0.05F},
                            {3.0, "idle", 2.35F}};
  double now = 0.0;
  for (const Sample& s : samples) {
    // Sample times are absolute, so only the difference to the last one is played.
    Seconds(s.at - now);
    now = s.at;
    EXPECT_EQ(Playing(), s.playing) << "at " << s.at;
    EXPECT_NEAR(Time(), s.trackTime, kEps) << "at " << s.at;
  }
  // "idle" appears twice because 2.35 s of a one-second loop holds two full plays.
  EXPECT_THAT(log, ElementsAre("attack", "attack", "jump", "idle", "idle"));
}

TEST_F(AnimationPlayerTest, QueueOnAnEmptyTrackWaitsForItsDelay) {
  TrackEntry* jump = player->AddAnimation(0, "jump", false, 0.3F);
  ASSERT_NE(jump, nullptr);
  // On an empty track the new entry is current right away, so a non-null result does not mean that
  // it has started.
  EXPECT_EQ(player->GetCurrent(0), jump);
  Seconds(0.2);
  // While it waits, the time stays at zero instead of counting up from a negative value.
  EXPECT_EQ(jump->TrackTime(), 0.0F);
  EXPECT_EQ(body->LocalPosition(), kRestPosition);  // not started: no pose yet
  Seconds(0.2);
  // 0.4 s played less the 0.3 s delay.
  EXPECT_NEAR(jump->TrackTime(), 0.1F, kEps);
  EXPECT_TRUE(Near(body->LocalPosition(), kRestPosition + Vector3(0.0F, 2.0F, 0.0F)));
}

TEST_F(AnimationPlayerTest, ClearTrackDropsEverythingAndRestoresTheRestAtOnce) {
  Record(player->SetAnimation(0, "attack", false));
  player->AddAnimation(0, "idle", true, 0.0F);
  // Stops halfway through "attack", so no completion is due before the clear.
  Seconds(0.1);
  player->ClearTrack(0);
  EXPECT_EQ(player->GetCurrent(0), nullptr);
  // Checked before the next frame runs: the clear itself has to write the rest.
  EXPECT_EQ(body->LocalPosition(), kRestPosition);
  Seconds(1.0);
  EXPECT_EQ(player->GetCurrent(0), nullptr);  // the queue went too
  EXPECT_THAT(log, IsEmpty());                // and nothing completed

  // Clearing a track that does not exist is silent, unlike starting an animation on a negative
  // one, which is logged.
  player->ClearTrack(7);  // never used
  player->ClearTrack(-1);
  EXPECT_THAT(logs.errors, IsEmpty());
}

TEST_F(AnimationPlayerTest, UnknownNamesAndBadTracksAreLoggedAndChangeNothing) {
  TrackEntry* walk = player->SetAnimation(0, "walk", true);
  player->AddAnimation(0, "jump", false, 0.0F);
  // Each of these four calls logs one error and leaves track 0 and its queue alone.
  EXPECT_EQ(player->SetAnimation(0, "vimo_99_fly", true), nullptr);
  EXPECT_EQ(player->AddAnimation(0, "vimo_98_swim", true, 0.0F), nullptr);
  EXPECT_EQ(player->SetAnimation(-1, "walk", true), nullptr);
  EXPECT_EQ(player->AddAnimation(-2, "walk", true, 0.0F), nullptr);
  // Asking for a missing track is no error, so these two calls add nothing to the four counted
  // below.
  EXPECT_EQ(player->GetCurrent(-1), nullptr);
  EXPECT_EQ(player->GetCurrent(5), nullptr);
  ASSERT_EQ(logs.errors.size(), 4U);
  EXPECT_THAT(logs.errors[0], HasSubstr("vimo_99_fly"));
  EXPECT_THAT(logs.errors[1], HasSubstr("vimo_98_swim"));
  EXPECT_THAT(logs.errors[2], HasSubstr("track -1"));
  EXPECT_EQ(player->GetCurrent(0), walk);
  // Just past the 0.5 s loop of "walk", where the entry queued before the failed calls is due.
  Seconds(0.55);
  EXPECT_EQ(Playing(), "jump");  // the earlier queue is intact
}

TEST_F(AnimationPlayerTest, HigherTracksOverrideTheChannelsTheyKey) {
  player->SetAnimation(0, "idle", true);
  // At 0.5 s both tracks give the body 45 degrees. The higher one replaces the lower one's
  // rotation; added together they would give 90.
  player->SetAnimation(1, "lean", true);
  Seconds(0.5);
  // "lean" keys the body's rotation and the player's own node; the offset stays idle's.
  EXPECT_TRUE(Near(body->LocalEulerAngles(), kRestEuler + Vector3(0.0F, 0.0F, 45.0F), 0.05F));
  EXPECT_TRUE(Near(body->LocalPosition(), kRestPosition + Vector3(0.0F, 0.5F, 0.0F), kEps));
  // The part with the empty name is the node that carries the player, here "hero".
  EXPECT_TRUE(Near(hero->LocalPosition(), {0.0F, 0.5F, 0.0F}));
  player->ClearTrack(1);
  EXPECT_TRUE(Near(body->LocalEulerAngles(), kRestEuler + Vector3(0.0F, 0.0F, 45.0F), 0.05F))
      << "idle's own rotation is 45 at 0.5 s as well";
  EXPECT_EQ(hero->LocalPosition(), Vector3::Zero());
  // At 0.75 s idle's rotation is 67.5, which tells it apart from the fixed 45 of "lean".
  Seconds(0.25);
  EXPECT_TRUE(Near(body->LocalEulerAngles(), kRestEuler + Vector3(0.0F, 0.0F, 67.5F), 0.05F));
}

TEST_F(AnimationPlayerTest, CompletionCallbacksMayChangeTheirOwnTrack) {
  TrackEntry* attack = player->SetAnimation(0, "attack", false);
  // The callback replaces the entry that is just reporting, so it reads what it needs from it
  // first.
  attack->SetOnComplete([this](TrackEntry& e) {
    log.push_back(e.Name());
    Record(player->SetAnimation(0, "jump", false));
  });
  Seconds(0.3);
  EXPECT_EQ(Playing(), "jump");
  // "jump" started near 0.2 and lasts 0.25, so it completes within these frames.
  Seconds(0.3);
  EXPECT_THAT(log, ElementsAre("attack", "jump"));

  TrackEntry* walk = player->SetAnimation(0, "walk", true);
  walk->SetOnComplete([this](TrackEntry& e) {
    log.push_back(e.Name() + " " + std::to_string(e.CompletedPlays()));
    if (e.CompletedPlays() == 2) player->ClearTrack(0);
  });
  // Long enough for three plays of 0.5 s. The clear at the second one has to stop the third from
  // being reported.
  Seconds(1.6);
  EXPECT_EQ(player->GetCurrent(0), nullptr);
  EXPECT_THAT(log, ElementsAre("attack", "jump", "walk 1", "walk 2"));
  EXPECT_EQ(body->LocalPosition(), kRestPosition);
}

TEST_F(AnimationPlayerTest, SettingsStartTheInitialAnimationWhenConfigured) {
  // A sibling of "body", not its parent, so the part path finds nothing below this node.
  AnimationPlayer* second = hero->CreateChild("second")->AddComponent<AnimationPlayer>();
  json settings = json::parse(kAnimations);
  settings["animation"] = "walk";
  settings["loop"] = true;
  // The settings name an animation, so Configure itself starts it on track 0; no SetAnimation call
  // follows.
  second->Configure(settings);
  EXPECT_EQ(second->ConfiguredAnimation(), "walk");
  EXPECT_TRUE(second->ConfiguredLoop());
  ASSERT_NE(second->GetCurrent(0), nullptr);
  EXPECT_EQ(second->GetCurrent(0)->Name(), "walk");
  EXPECT_TRUE(second->GetCurrent(0)->Loop());
  // "body" is not under "second": logged, the rest still plays.
  ASSERT_FALSE(logs.errors.empty());
  EXPECT_THAT(logs.errors[0], HasSubstr("hero/second"));
  EXPECT_THAT(logs.errors[0], HasSubstr("\"body\""));
  Seconds(0.6);
  // Longer than one play of "walk": the loop setting keeps it going and the track time keeps
  // counting.
  EXPECT_NEAR(second->GetCurrent(0)->TrackTime(), 0.6F, kEps);
}

TEST_F(AnimationPlayerTest, MalformedAnimationsThrowAndKeepTheOldOnes) {
  // In turn: a list where an object is needed, a negative duration, keys outside a list, a
  // negative time, an offset with one number, a text as rotation and a number as sprite.
  const char* const bad[] = {
      R"({"animations": []})",
      R"({"animations": {"x": {"duration": -1}}})",
      R"({"animations": {"x": {"parts": {"body": {"time": 0}}}}})",
      R"({"animations": {"x": {"parts": {"body": [{"time": -0.5}]}}}})",
      R"({"animations": {"x": {"parts": {"body": [{"offset": [1]}]}}}})",
      R"({"animations": {"x": {"parts": {"body": [{"rotation": "left"}]}}}})",
      R"({"animations": {"x": {"parts": {"body": [{"sprite": 3}]}}}})",
  };
  player->SetAnimation(0, "walk", true);
  for (const char* settings : bad) {
    SCOPED_TRACE(settings);
    // A bad document must be refused before anything is replaced. Otherwise the playing entry
    // could lose its animation halfway through.
    EXPECT_THROW(player->Configure(json::parse(settings)), std::invalid_argument);
    EXPECT_TRUE(player->HasAnimation("walk"));
    EXPECT_FALSE(player->HasAnimation("x"));
    EXPECT_EQ(Playing(), "walk");
  }
}

TEST_F(AnimationPlayerTest, RestIsTakenWhenATemplateConfiguresIt) {
  ComponentRegistry registry;
  // The loader creates components through this registry, so they have to be registered before the
  // template is built.
  RegisterEngineComponents(registry);
  ResourceLoader resources(std::filesystem::path(TOBBEL_TEST_FIXTURES) / "resources");
  TemplateLoader loader(resources, registry);
  Node* figure = loader.Instantiate("Role/Player/Player", hero);
  ASSERT_NE(figure, nullptr);
  Node* role = figure->Find("role");
  Node* heroBody = figure->Find("role/body");
  auto* animation = role->GetComponent<AnimationPlayer>();
  const auto* bodySprite = heroBody->GetComponent<SpriteRenderer>();

  Seconds(0.25);  // idle, a quarter in: 0.1 above the body's rest (0, 1)
  EXPECT_TRUE(Near(heroBody->LocalPosition(), {0.0F, 1.1F, 0.0F}, kEps));
  // The facing lives on the role's scale, which no animation keys.
  role->SetLocalScale({1.0F, 1.0F, 1.0F});
  animation->SetAnimation(0, "vimo_03_jump", false);
  // No frame has run since the call: the sprite of the first key is set at once.
  EXPECT_EQ(bodySprite->Sprite(), "Role/Player/body_jump");
  Seconds(0.25);
  EXPECT_TRUE(Near(heroBody->LocalPosition(), {0.0F, 2.0F, 0.0F}, kEps));
  EXPECT_EQ(role->LocalScale(), Vector3(1.0F, 1.0F, 1.0F));
  animation->ClearTrack(0);
  EXPECT_EQ(bodySprite->Sprite(), "Role/Player/body");
  // The rest is the placement given by the template, (0, 1, 0), and not the zero position of a new
  // node.
  EXPECT_EQ(heroBody->LocalPosition(), Vector3(0.0F, 1.0F, 0.0F));
  EXPECT_THAT(logs.errors, IsEmpty());
}

}  // namespace
}  // namespace tobbel
