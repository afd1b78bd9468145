/*
 * Checks when an SEffect removes its node, driving the engine by hand so that frames and seconds
 * are exact. A small helper builds an effect from a JSON template through the stage's
 * registrations. The tests advance a clock, step the engine once per frame and ask a handle
 * whether the node still exists. They pin down that the wait starts on the first active frame and
 * is measured in game time, hidden or not.
 */
#include "stage/SEffect.h"

#include <gtest/gtest.h>

#include "platform/core/ManualClock.h"
#include "platform/frame/Engine.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "stage/StageComponents.h"
#include "support/EngineFixture.h"
#include "support/ProgramServices.h"

namespace tobbel {
namespace {

// An effect node with a child, made from a template through the stage's registrations.
Node* MakeEffect(double useTime, Node* parent = nullptr) {
  // The registry and loader last only for this call, while the returned node lives on in the
  // scene. No engine is passed in, so a caller sets one up first.
  ComponentRegistry registry;
  StageComponents::Register(registry, &test::ProgramServices);
  TemplateLoader loader(ResourceLoader::Shared(), registry);
  // The extra braces around the component and the child make one-element arrays of objects.
  const nlohmann::json tree = {{"name", "Eff"},
                               {"components", {{{"type", "SEffect"}, {"useTime", useTime}}}},
                               {"children", {{{"name", "Sprite"}}}}};
  return loader.Instantiate(tree, parent);
}

TEST(SEffectTest, RemovesItsNodeItsTimeAfterTheFirstActiveFrame) {
  // Steps of 0.25 s keep the game clock exact, so the frame of removal is exact too.
  struct Case {
    const char* what;
    double useTime;
    double step;
    int lastFrameAlive;  // counted from the first frame after the spawn
  };
  // With half a second in steps of 0.25, frame 1 starts the wait, frame 2 is 0.25 s in and frame 3
  // reaches 0.5 s, so 2 is the last frame alive.
  const Case cases[] = {
      {"useTime 0 at 60 fps: gone on the frame after it starts", 0.0, 1.0 / 60.0, 1},
      {"useTime 0 at 4 fps", 0.0, 0.25, 1},
      {"half a second", 0.5, 0.25, 2},
      {"one second", 1.0, 0.25, 4},
      {"a negative time counts as 0", -3.0, 0.25, 1},
  };
  for (const Case& c : cases) {
    // Declared before the engine, so it is destroyed after it. A new pair per case keeps cases
    // apart.
    ManualClock clock;
    Engine engine(clock);
    clock.Advance(5.0);  // some time has passed before the spawn
    engine.Step();
    Node* effect = MakeEffect(c.useTime);
    ASSERT_NE(effect, nullptr) << c.what;
    // Handles can still be asked after the removal, when the raw pointer would dangle.
    const Handle<Node> alive = effect;
    const Handle<Node> child = effect->Find("Sprite");
    for (int frame = 1; frame <= c.lastFrameAlive; ++frame) {
      clock.Advance(c.step);
      engine.Step();
      EXPECT_TRUE(alive.IsAlive()) << c.what << ", frame " << frame;
    }
    clock.Advance(c.step);
    engine.Step();
    EXPECT_FALSE(alive.IsAlive()) << c.what;
    EXPECT_FALSE(child.IsAlive()) << c.what << ": with its children";
  }
}

TEST(SEffectTest, HidingDoesNotExtendTheLife) {
  ManualClock clock;
  Engine engine(clock);
  auto frame = [&] {
    clock.Advance(0.25);
    engine.Step();
  };
  Node* effect = MakeEffect(1.0);
  const Handle<Node> alive = effect;
  frame();  // first active frame: removal due 1 s later
  effect->SetActive(false);
  // Eight hidden frames are 2 s, twice the effect's life.
  for (int i = 0; i < 8; ++i)
    frame();
  EXPECT_TRUE(alive.IsAlive()) << "hidden, its wait is stopped";
  effect->SetActive(true);
  frame();
  EXPECT_FALSE(alive.IsAlive()) << "overdue: goes in the first frame it is shown again";

  // Started at 0 s, hidden up to 0.25 s, then alive at 0.5 and 0.75 s and gone at 1 s.
  Node* other = MakeEffect(1.0);
  const Handle<Node> kept = other;
  frame();
  other->SetActive(false);
  frame();
  other->SetActive(true);
  frame();
  frame();
  EXPECT_TRUE(kept.IsAlive()) << "shown again in time: waits only what is left";
  frame();
  EXPECT_FALSE(kept.IsAlive());
}

TEST(SEffectTest, AnInactiveSpawnStartsItsTimeWhenFirstShown) {
  test::EngineFixture fx;
  Node* holder = fx.Add("Holder");
  holder->SetActive(false);
  // The holder is already inactive here, so the effect has no active frame before the holder is
  // shown.
  const Handle<Node> alive = MakeEffect(0.0, holder);
  fx.Frames(10);
  EXPECT_TRUE(alive.IsAlive());
  holder->SetActive(true);
  fx.Frames(1);
  EXPECT_TRUE(alive.IsAlive());
  fx.Frames(1);
  EXPECT_FALSE(alive.IsAlive());
}

}  // namespace
}  // namespace tobbel
