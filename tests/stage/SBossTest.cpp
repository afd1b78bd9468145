#include "stage/SBoss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Random.h"
#include "platform/frame/EngineComponents.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"
#include "stage/StageComponents.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ProgramServices.h"

namespace tobbel {
namespace {

using nlohmann::json;

// A creature's "role" node: four animations keyed on a child part, as the cell templates have.
const json kRole = json::parse(R"({
  "name": "role",
  "components": [
    {"type": "AnimationPlayer", "animation": "idle", "loop": true, "animations": {
      "idle": {"duration": 1.0, "parts": {"body": [{"time": 0, "scale": [1, 1]},
                                                   {"time": 1, "scale": [1.1, 0.9]}]}},
      "walk": {"duration": 0.5, "parts": {"body": [{"time": 0, "rotation": 10},
                                                   {"time": 0.5, "rotation": -10}]}},
      "attack": {"duration": 0.4, "parts": {"body": [{"time": 0, "offset": [0, 0]},
                                                     {"time": 0.4, "offset": [-0.5, 0]}]}},
      "damage": {"duration": 0.3, "parts": {"body": [{"time": 0, "offset": [0, 0]},
                                                     {"time": 0.3, "offset": [0.3, 0]}]}}}},
    {"type": "SBoss"}
  ],
  "children": [{"name": "body"}]
})");

// What the wander loop should do for one phase, worked out from a copy of the generator.
struct Phase {
  bool walk = false;
  float seconds = 0.0F;
  float target = 0.0F;  // walks only: the local x aimed at
};

// The next phase for a creature at local x, drawing from `mirror` in the order the loop draws.
Phase NextPhase(Random& mirror, float x) {
  Phase phase;
  if (mirror.Value() > 0.5F) {
    phase.seconds = mirror.Range(1.5F, 3.0F);
    return phase;
  }
  phase.walk = true;
  const float range = mirror.Range(1.0F, 4.0F);
  phase.seconds = range * 1.5F;
  bool left = x > 0.0F;
  if (x == 0.0F) left = mirror.Value() > 0.5F;
  phase.target = left ? -range : range;
  return phase;
}

// First seed from `from` on whose first phase, at local x, is a walk (or an idle) as asked.
std::uint32_t SeedWhoseFirstPhase(bool walk, float x, std::uint32_t from = 1) {
  for (std::uint32_t seed = from;; ++seed) {
    Random mirror(seed);
    if (NextPhase(mirror, x).walk == walk) return seed;
  }
}

class SBossTest : public ::testing::Test, public test::EngineFixture {
 protected:
  SBossTest() {
    RegisterEngineComponents();
    StageComponents::Register(ComponentRegistry::Shared(), &test::ProgramServices);
    platform = Add("platform");
  }

  // A role node under the platform at local x; inactive ones do not start wandering.
  void MakeRole(float x, bool active = true) {
    json tree = kRole;
    tree["position"] = {x, 0.0F, 0.0F};
    tree["active"] = active;
    role = TemplateLoader::Shared().Instantiate(tree, platform);
    boss = role->GetComponent<SBoss>();
    boss->OnMoveChange = [this] { turns.push_back(role->LocalScale().x); };
  }

  [[nodiscard]] std::string Playing() const {
    const TrackEntry* entry = role->GetComponent<AnimationPlayer>()->GetCurrent(0);
    return entry != nullptr ? entry->Name() : "";
  }
  [[nodiscard]] float X() const { return role->LocalPosition().x; }
  // Whole frames in the given seconds at 60 per second, rounded to the nearest.
  static int FramesIn(float seconds) { return static_cast<int>(std::lround(seconds * 60.0F)); }

  test::LogCapture logs;
  Node* platform = nullptr;
  Node* role = nullptr;
  SBoss* boss = nullptr;
  std::vector<float> turns;  // the role's x scale at each OnMoveChange
};

TEST_F(SBossTest, WalksAtAnEvenPaceToTheOtherSideOneToFourUnitsFromTheCentre) {
  // Left of the centre the creature always heads right, right of it always left.
  for (const float start : {-0.5F, 2.0F}) {
    const std::uint32_t seed = SeedWhoseFirstPhase(true, start);
    SCOPED_TRACE("start x " + std::to_string(start) + ", seed " + std::to_string(seed));
    Random::Shared().InitState(seed);
    Random mirror(seed);
    const Phase phase = NextPhase(mirror, start);
    MakeRole(start);
    turns.clear();

    Frames(1);  // Start: the first phase begins
    EXPECT_EQ(Playing(), "walk");
    const bool right = start < 0.0F;
    // Walking right mirrors the creature; the owner hears of the turn once.
    EXPECT_EQ(turns, std::vector<float>{right ? -1.0F : 1.0F});

    // Linear: equal steps per frame all the way (the first advance already moved it).
    const float step = (phase.target - start) / (phase.seconds * 60.0F);
    std::vector<float> xs;
    for (int i = 0; i < 30; ++i) {
      xs.push_back(X());
      Frames(1);
    }
    for (size_t i = 1; i < xs.size(); ++i)
      EXPECT_NEAR(xs[i] - xs[i - 1], step, 1e-4F) << "frame " << i;

    // Past the tween's end (it counted the start frame) but before the next phase begins.
    Frames(static_cast<int>(std::ceil(phase.seconds * 60.0F)) - 1 - 30);
    EXPECT_NEAR(X(), phase.target, std::abs(step) + 1e-4F);
    // Where the creature itself stopped: across the centre, one to four units out.
    EXPECT_EQ(X() > 0.0F, right);
    EXPECT_GE(std::abs(X()), 1.0F - std::abs(step));
    EXPECT_LE(std::abs(X()), 4.0F + std::abs(step));
    Engine::Current().GetScene().Destroy(role);
    Frames(1);
  }
}

TEST_F(SBossTest, AtTheExactCentreTheFirstDirectionIsDrawnEitherWay) {
  bool wentLeft = false;
  bool wentRight = false;
  for (std::uint32_t seed = SeedWhoseFirstPhase(true, 0.0F); !(wentLeft && wentRight);
       seed = SeedWhoseFirstPhase(true, 0.0F, seed + 1)) {
    ASSERT_LT(seed, 1000U) << "no seed walked both ways";
    Random::Shared().InitState(seed);
    Random mirror(seed);
    const Phase phase = NextPhase(mirror, 0.0F);
    MakeRole(0.0F);
    Frames(FramesIn(phase.seconds) - 1);  // still inside the first phase
    const float x = X();
    EXPECT_EQ(x < 0.0F, phase.target < 0.0F) << "seed " << seed;
    EXPECT_EQ(role->LocalScale().x, phase.target < 0.0F ? 1.0F : -1.0F) << "seed " << seed;
    (x < 0.0F ? wentLeft : wentRight) = true;
    Engine::Current().GetScene().Destroy(role);
    Frames(1);
  }
}

TEST_F(SBossTest, IdlePhaseStandsStillAndTheNextPhaseFollowsItsDrawnLength) {
  const std::uint32_t seed = SeedWhoseFirstPhase(false, 1.0F);
  Random::Shared().InitState(seed);
  Random mirror(seed);
  const Phase idle = NextPhase(mirror, 1.0F);
  ASSERT_GE(idle.seconds, 1.5F);
  ASSERT_LE(idle.seconds, 3.0F);
  MakeRole(1.0F);
  Frames(1);
  EXPECT_EQ(Playing(), "idle");
  const int idleFrames = FramesIn(idle.seconds);
  Frames(idleFrames - 2);
  EXPECT_EQ(X(), 1.0F);
  EXPECT_TRUE(turns.empty());
  // One draw from each keeps the two generators in step for the next phase.
  EXPECT_EQ(Random::Shared().Value(), mirror.Value()) << "nothing drawn while standing";
  const Phase next = NextPhase(mirror, 1.0F);
  Frames(3);
  if (next.walk) {
    EXPECT_EQ(Playing(), "walk");
    EXPECT_LT(X(), 1.0F) << "from right of the centre the walk goes left";
    EXPECT_EQ(turns.size(), 1U);
  } else {
    EXPECT_EQ(Playing(), "idle");
    EXPECT_EQ(X(), 1.0F);
  }
  EXPECT_EQ(Random::Shared().Value(), mirror.Value()) << "the next phase drew what it should";
}

TEST_F(SBossTest, StoppingItsRoutinesEndsTheWanderForGoodButNotTheWalkUnderWay) {
  const std::uint32_t seed = SeedWhoseFirstPhase(true, 0.5F);
  Random::Shared().InitState(seed);
  Random mirror(seed);
  const Phase walk = NextPhase(mirror, 0.5F);
  MakeRole(0.5F);
  Frames(10);
  boss->StopAllRoutines();
  const size_t turnsSoFar = turns.size();
  Frames(FramesIn(walk.seconds) + 600);  // ten seconds past the walk's end
  EXPECT_NEAR(X(), walk.target, 1e-4F) << "the walk tween ran to its end";
  EXPECT_EQ(turns.size(), turnsSoFar);
  EXPECT_EQ(Engine::Current().Routines().CountOf(*boss), 0U);
  EXPECT_EQ(Random::Shared().Value(), mirror.Value()) << "no phase was drawn after the stop";
}

TEST_F(SBossTest, StartsOnTheFirstActiveFrameOnly) {
  Random::Shared().InitState(7);
  Random mirror(7);
  MakeRole(0.0F, false);
  Frames(120);
  EXPECT_EQ(Random::Shared().Value(), mirror.Value()) << "an inactive creature draws nothing";
  EXPECT_EQ(boss->Role.Get(), nullptr);

  role->SetActive(true);
  Frames(1);
  EXPECT_EQ(boss->Role.Get(), role->GetComponent<AnimationPlayer>());
  EXPECT_EQ(Engine::Current().Routines().CountOf(*boss), 1U);
}

TEST_F(SBossTest, KeepsWithinFourUnitsAndFacesTheWayItWalksOverALongRun) {
  for (const std::uint32_t seed : {3U, 11U, 2024U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random::Shared().InitState(seed);
    MakeRole(0.0F);
    Frames(1);
    float before = X();
    int walksSeen = 0;
    for (int frame = 0; frame < 60 * 90; ++frame) {
      Frames(1);
      const float x = X();
      ASSERT_LE(std::abs(x), 4.0F + 1e-4F) << "frame " << frame;
      if (x != before) {
        // Facing left is scale 1; moving right shows the mirrored creature.
        EXPECT_EQ(role->LocalScale().x, x < before ? 1.0F : -1.0F) << "frame " << frame;
        ++walksSeen;
      }
      before = x;
    }
    EXPECT_GT(walksSeen, 0);
    EXPECT_FALSE(turns.empty());
    Engine::Current().GetScene().Destroy(role);
    Frames(1);
    turns.clear();
  }
}

}  // namespace
}  // namespace tobbel
