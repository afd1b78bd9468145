/*
 * Runs a TweenSystem through whole engine frames and checks what its tweens write, when they
 * complete and how they end early. Starting a tween only registers it and returns a handle for
 * setting ease, delay and completion; the next advance reads the start value, writes the first
 * step and later fires the completion after the end value. Because the fixture has already run
 * frame 1, a tween of n frames started at once completes in frame n + 1: 0.5 s is 30 frames and
 * gives "@31". The later groups run game code inside an advance, destroy targets in the middle of
 * a tween and use handles that are no longer active.
 */
#include "platform/tween/TweenSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device/Random.h"
#include "platform/scene/LayoutRect.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;

constexpr float kStep = 1.0F / 60.0F;

class TweenSystemTest : public ::testing::Test, public test::EngineFixture {
 protected:
  // The engine's first frame has no duration; start every test with the clock running.
  void SetUp() override { Frames(1); }

  TweenSystem& Tweens() { return engine.Tweens(); }
  [[nodiscard]] std::uint64_t Frame() { return engine.Time().FrameCount(); }
  // A completion that records "tag@frame".
  std::function<void()> Note(const std::string& tag) {
    // The tag is captured by value because the callback outlives the argument. The frame number is
    // read when the callback runs, not when it is made.
    return [this, tag] { log.push_back(tag + "@" + std::to_string(Frame())); };
  }

  std::vector<std::string> log;
};

// ---- ends and completions ----

// Each kind of tween: how to start it towards its end, and how to read what it drives.
struct EndCase {
  const char* name;
  // Each starter receives all possible targets and uses the one it needs, so a single loop can run
  // every kind.
  std::function<TweenHandle(TweenSystem&, Node*, LayoutRect*, float*)> start;
  // Everything read is widened to a Vector3, with zeros for unused axes, so that one comparison
  // fits all kinds.
  std::function<Vector3(Node*, LayoutRect*, float*)> read;
  Vector3 end;
};

TEST_F(TweenSystemTest, EveryKindEndsExactlyOnItsLastFrameAndCompletesOnce) {
  // Most of these ends have no exact binary form, so start plus distance could miss them by a
  // rounding error. The last step has to write the end value itself to pass the exact comparison
  // below.
  const std::vector<EndCase> cases = {
      {"local move",
       [](TweenSystem& s, Node* n, LayoutRect*, float*) {
         return s.LocalMove(n, {4.1F, 5.3F, -0.7F}, 0.5F);
       },
       [](Node* n, LayoutRect*, float*) { return n->LocalPosition(); },
       {4.1F, 5.3F, -0.7F}},
      {"world move",
       [](TweenSystem& s, Node* n, LayoutRect*, float*) {
         return s.Move(n, {-3.3F, 0.7F, 2.9F}, 0.5F);
       },
       [](Node* n, LayoutRect*, float*) { return n->Position(); },
       {-3.3F, 0.7F, 2.9F}},
      {"scale",
       [](TweenSystem& s, Node* n, LayoutRect*, float*) {
         return s.Scale(n, {0.3F, 1.7F, 2.1F}, 0.5F);
       },
       [](Node* n, LayoutRect*, float*) { return n->LocalScale(); },
       {0.3F, 1.7F, 2.1F}},
      {"layout size",
       [](TweenSystem& s, Node*, LayoutRect* r, float*) {
         return s.Size(r, {333.3F, 77.7F}, 0.5F);
       },
       [](Node*, LayoutRect* r, float*) { return Vector3(r->Size().x, r->Size().y, 0.0F); },
       {333.3F, 77.7F, 0.0F}},
      {"value",
       [](TweenSystem& s, Node*, LayoutRect*, float* v) {
         return s.Value(0.1F, 0.7F, 0.5F, [v](float x) { *v = x; });
       },
       [](Node*, LayoutRect*, float* v) { return Vector3(*v, 0.0F, 0.0F); },
       {0.7F, 0.0F, 0.0F}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* parent = Add("parent");
    parent->SetLocalPosition({1.0F, 2.0F, 3.0F});
    parent->SetLocalScale({2.0F, 2.0F, 2.0F});
    Node* node = parent->CreateChild("n");
    node->SetLocalPosition({1.3F, -2.7F, 0.1F});
    auto* rect = node->AddComponent<LayoutRect>();
    rect->SetSize({100.0F, 50.0F});
    float value = 0.0F;
    int completions = 0;
    c.start(Tweens(), node, rect, &value).OnComplete([&completions] { ++completions; });

    Frames(29);  // 0.5 s is 30 frames, counted from the first advance
    EXPECT_EQ(completions, 0);
    // With the default ease, 1/900 of the way is left after 29 of 30 frames. For the value case
    // that is 0.6 / 900, about 0.0007, still well outside the tolerance.
    EXPECT_FALSE(Near(c.read(node, rect, &value), c.end, 1e-4F));
    Frames(1);
    EXPECT_EQ(completions, 1);
    if (std::string(c.name) == "world move") {
      // The world target is turned into a local position and back through the parent's offset and
      // scale, which costs some rounding.
      EXPECT_TRUE(Near(c.read(node, rect, &value), c.end, 1e-4F));  // through the parent
    } else {
      EXPECT_EQ(c.read(node, rect, &value), c.end);
    }
    // More frames show that an ended tween is gone and does not complete again.
    Frames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens().ActiveCount(), 0U);
    engine.GetScene().Destroy(parent);
    Frames(1);
  }
}

TEST_F(TweenSystemTest, DurationOfWholeStepsEndsOnTimeWhenTheStepRoundsDown) {
  // A 1/50 s step is a little under 0.02 as a float: 25 of them fall short of 0.5 s.
  Node* node = Add("n");
  Tweens().LocalMoveX(node, 2.0F, 0.5F).OnComplete(Note("done"));
  for (int i = 0; i < 25; ++i) {
    // Stepped by hand, because this test needs a frame length other than the usual 1/60 s.
    clock.Advance(1.0 / 50.0);
    engine.Step();
  }
  // Frame 1 ran in SetUp, so the 25th step is frame 26. The end check has to allow for the small
  // shortfall, or the tween would need one more step.
  EXPECT_THAT(log, ElementsAre("done@26"));
  EXPECT_EQ(node->LocalPosition().x, 2.0F);
}

TEST_F(TweenSystemTest, StartValueIsReadAtTheFirstAdvanceNotAtCreation) {
  Node* node = Add("n");
  node->SetLocalPosition({1.0F, 1.0F, 1.0F});
  Tweens().LocalMove(node, {4.0F, 1.0F, 1.0F}, 0.5F).SetEase(Ease::Linear);
  node->SetLocalPosition({-2.0F, 1.0F, 1.0F});  // same frame, before step 4
  // Gives -2 + 6/30 = -1.8. A start read at creation would give 1 + 3/30 = 1.1 instead.
  Frames(1);
  // One step of 30, from where the node was at the advance.
  EXPECT_NEAR(node->LocalPosition().x, -2.0F + 6.0F / 30.0F, 1e-4F);
  Frames(14);
  // Halfway after 15 of 30 frames: -2 + 6 * 0.5 = 1.
  EXPECT_NEAR(node->LocalPosition().x, 1.0F, 1e-4F);
}

TEST_F(TweenSystemTest, ZeroDurationEndsAtItsFirstAdvance) {
  Node* node = Add("n");
  Tweens().LocalMoveY(node, 9.0F, 0.0F).OnComplete(Note("done"));
  EXPECT_EQ(node->LocalPosition().y, 0.0F);  // creating writes nothing
  EXPECT_TRUE(log.empty());
  Frames(1);
  // No division by the zero duration may reach the value: the first advance goes straight to the
  // end.
  EXPECT_EQ(node->LocalPosition().y, 9.0F);
  EXPECT_THAT(log, ElementsAre("done@2"));
}

TEST_F(TweenSystemTest, DelayHoldsTheStartAndStartValueIsReadWhenItEnds) {
  Node* node = Add("n");
  Tweens().LocalMoveX(node, 10.0F, 0.5F).SetDelay(0.25F).OnComplete(Note("done"));
  Frames(10);
  EXPECT_EQ(node->LocalPosition().x, 0.0F);
  // While the delay runs the tween writes nothing, so this position is not overwritten and becomes
  // the start.
  node->SetLocalPosition({5.0F, 0.0F, 0.0F});
  Frames(5);  // the delay is over at this advance: the tween starts from 5
  EXPECT_NEAR(node->LocalPosition().x, 5.0F, 1e-4F);
  Frames(1);
  EXPECT_GT(node->LocalPosition().x, 5.0F);
  Frames(28);
  EXPECT_TRUE(log.empty());
  Frames(1);
  // 15 frames of delay and 30 of movement after frame 1.
  EXPECT_THAT(log, ElementsAre("done@46"));
  EXPECT_EQ(node->LocalPosition().x, 10.0F);
}

// ---- eases ----

TEST(EaseTest, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Worked by hand, for example out quad at 0.25: 1 - 0.75 * 0.75 = 0.4375, and in-out quart at
  // 0.25: 8 * 0.25^4 = 0.03125.
  const Case cases[] = {
      {Ease::Linear, 0.5F, 0.5F},       {Ease::Linear, 0.2F, 0.2F},
      {Ease::InQuad, 0.5F, 0.25F},      {Ease::OutQuad, 0.5F, 0.75F},
      {Ease::OutQuad, 0.25F, 0.4375F},  {Ease::InOutQuad, 0.25F, 0.125F},
      {Ease::InOutQuad, 0.75F, 0.875F}, {Ease::OutCubic, 0.5F, 0.875F},
      {Ease::InOutQuart, 0.5F, 0.5F},   {Ease::InOutQuart, 0.25F, 0.03125F},
      {Ease::InOutSine, 0.5F, 0.5F},    {Ease::InOutSine, 0.25F, 0.1464466F},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-6F)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(EaseTest, ShapesHoldTheirEndsRiseSteadilyAndClamp) {
  struct Case {
    Ease ease;
    bool symmetric;  // f(t) + f(1 - t) == 1
  };
  const Case cases[] = {{Ease::Linear, true},    {Ease::InQuad, false},   {Ease::OutQuad, false},
                        {Ease::InOutQuad, true}, {Ease::OutCubic, false}, {Ease::InOutQuart, true},
                        {Ease::InOutSine, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // Both ends are exact, not near, so an eased tween neither jumps at its start nor misses its
    // end.
    EXPECT_EQ(EaseValue(c.ease, 0.0F), 0.0F);
    EXPECT_EQ(EaseValue(c.ease, 1.0F), 1.0F);
    // Input outside 0 to 1 is held at the nearest end, so a step past the end cannot overshoot.
    EXPECT_EQ(EaseValue(c.ease, -0.5F), 0.0F);
    EXPECT_EQ(EaseValue(c.ease, 1.5F), 1.0F);
    // Starts at the value for t = 0, so the first step is checked for a fall as well.
    float last = 0.0F;
    for (int i = 1; i <= 100; ++i) {
      const float t = static_cast<float>(i) / 100.0F;
      const float v = EaseValue(c.ease, t);
      EXPECT_GE(v, last) << "falls at " << t;
      last = v;
      if (c.symmetric) {
        EXPECT_NEAR(v + EaseValue(c.ease, 1.0F - t), 1.0F, 1e-5F) << t;
      }
    }
  }
}

TEST_F(TweenSystemTest, TweensFollowTheirEaseAndDefaultToOutQuad) {
  struct Case {
    const char* name;
    bool setEase;
    Ease ease;
    float expectedMid;
  };
  // The first row never sets its ease, so the Linear in it is unused. Its 0.75 halfway can only
  // come from the default, since linear would give 0.5.
  const Case cases[] = {{"default", false, Ease::Linear, 0.75F},
                        {"linear", true, Ease::Linear, 0.5F},
                        {"out quad", true, Ease::OutQuad, 0.75F},
                        {"in-out quart", true, Ease::InOutQuart, 0.5F},
                        {"in quad", true, Ease::InQuad, 0.25F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float value = -1.0F;
    TweenHandle h = Tweens().Value(0.0F, 1.0F, 0.5F, [&value](float v) { value = v; });
    if (c.setEase) h.SetEase(c.ease);
    // Half of the 30 frames.
    Frames(15);
    EXPECT_NEAR(value, c.expectedMid, 1e-4F);
    Frames(15);
    EXPECT_EQ(value, 1.0F);
  }
  // In-out quart, a quarter and three quarters in: symmetric about the midpoint.
  float value = 0.0F;
  Tweens().Value(0.0F, 1.0F, 1.0F, [&value](float v) { value = v; }).SetEase(Ease::InOutQuart);
  Frames(15);
  const float quarter = value;
  // Now at 45 of 60 frames. A quarter in gave 0.03125, three quarters in gives 0.96875, and
  // together they make 1.
  Frames(30);
  EXPECT_NEAR(quarter + value, 1.0F, 1e-4F);
  EXPECT_NEAR(quarter, 0.03125F, 1e-4F);
}

// ---- killing ----

TEST_F(TweenSystemTest, KillWithoutCompleteLeavesTheValueAndNeverFires) {
  Node* node = Add("n");
  Node* other = Add("other");
  Tweens().LocalMove(node, {6.0F, 6.0F, 0.0F}, 0.5F).OnComplete(Note("n"));
  Tweens().ScaleX(node, 3.0F, 0.5F).OnComplete(Note("n-scale"));
  Tweens().LocalMoveX(other, 2.0F, 0.5F).OnComplete(Note("other"));
  Frames(10);
  // Taken in the middle of the movement: the kill has to leave exactly these values, neither the
  // start nor the end.
  const Vector3 at = node->LocalPosition();
  const Vector3 scale = node->LocalScale();
  // By node, so both the move and the scale tween stop, while the tween on the other node keeps
  // running.
  Tweens().Kill(node);
  EXPECT_EQ(Tweens().ActiveCount(), 1U);
  // Well past frame 31, where the killed tweens would have completed.
  Frames(40);
  EXPECT_EQ(node->LocalPosition(), at);
  EXPECT_EQ(node->LocalScale(), scale);
  EXPECT_THAT(log, ElementsAre("other@31"));
  EXPECT_EQ(other->LocalPosition().x, 2.0F);
}

TEST_F(TweenSystemTest, KillWithCompleteJumpsToTheEndAndFiresOnce) {
  Node* node = Add("n");
  Tweens().LocalMove(node, {6.0F, -6.0F, 1.0F}, 0.5F).OnComplete(Note("move"));
  Tweens().ScaleY(node, 3.0F, 1.0F).SetDelay(2.0F).OnComplete(Note("scale"));  // not started
  Frames(5);
  // Even a tween still waiting in its delay is taken to its end and reports completion.
  Tweens().Kill(node, true);
  EXPECT_EQ(node->LocalPosition(), Vector3(6.0F, -6.0F, 1.0F));
  // The scale tween owns only y; x and z keep what the node had.
  EXPECT_EQ(node->LocalScale(), Vector3(1.0F, 3.0F, 1.0F));
  // Both fire inside the Kill call, in the order they were started, so they carry the current
  // frame 6 and do not wait for the next advance.
  EXPECT_THAT(log, ElementsAre("move@6", "scale@6"));
  Frames(60);
  EXPECT_EQ(log.size(), 2U);
  EXPECT_EQ(Tweens().ActiveCount(), 0U);
}

TEST_F(TweenSystemTest, KillAllStopsEverythingWithoutCompleting) {
  Node* a = Add("a");
  Node* b = Add("b");
  float value = 0.0F;
  Tweens().LocalMoveX(a, 5.0F, 0.5F).OnComplete(Note("a"));
  Tweens().MoveY(b, 5.0F, 0.5F).OnComplete(Note("b"));
  // This tween has no owner, so killing by node could not reach it; KillAll does.
  Tweens().Value(0.0F, 1.0F, 0.5F, [&value](float v) { value = v; }).OnComplete(Note("v"));
  Frames(3);
  const float ax = a->LocalPosition().x;
  const float held = value;
  Tweens().KillAll();
  EXPECT_EQ(Tweens().ActiveCount(), 0U);
  Frames(40);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a->LocalPosition().x, ax);
  EXPECT_EQ(value, held);
}

TEST_F(TweenSystemTest, HandleActsOnItsTweenAndDoesNothingOnceItEnded) {
  Node* node = Add("n");
  // 0.1 s is 6 frames, so this one ends in frame 7 while the second is still under way on the same
  // node.
  TweenHandle first = Tweens().LocalMoveX(node, 1.0F, 0.1F).OnComplete(Note("first"));
  TweenHandle second = Tweens().LocalMoveY(node, 1.0F, 0.5F).OnComplete(Note("second"));
  Frames(6);
  EXPECT_THAT(log, ElementsAre("first@7"));
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  // On the ended tween: no effect on it, none on the other.
  first.SetEase(Ease::InQuad).SetDelay(3.0F).OnComplete(Note("late"));
  // Completing an ended tween must not fire a second time, neither the old callback nor the "late"
  // one set just before.
  first.Kill(true);
  EXPECT_THAT(log, ElementsAre("first@7"));
  EXPECT_TRUE(second.IsActive());
  // Completes at once, in the same frame 7.
  second.Kill(true);
  EXPECT_THAT(log, ElementsAre("first@7", "second@7"));
  EXPECT_EQ(node->LocalPosition().y, 1.0F);
  // A handle made without a tween accepts the same chained calls and ignores them.
  TweenHandle empty;
  empty.SetEase(Ease::Linear).Kill(true);
  EXPECT_FALSE(empty.IsActive());
}

// ---- lifetimes ----

TEST_F(TweenSystemTest, DestroyedTargetsTweensDieSilently) {
  Node* node = Add("n");
  Node* child = node->CreateChild("child");
  auto* rect = child->AddComponent<LayoutRect>();
  // The tweens hang on the node itself, on its child, on the child's component and on a value
  // owned by the child. Destroying the node has to end all of them.
  Tweens().LocalMove(node, {5.0F, 5.0F, 0.0F}, 0.5F).OnComplete(Note("node"));
  Tweens().ShakePosition(child, 0.5F, 2.0F).OnComplete(Note("shake"));
  Tweens().Size(rect, {10.0F, 10.0F}, 0.5F).OnComplete(Note("size"));
  Tweens()
      .Value(
          0.0F, 1.0F, 0.5F, [](float) {}, child)
      .OnComplete(Note("owned"));
  // An empty setter is allowed: the tween then only serves as a timer. Without an owner it
  // outlives the destroyed nodes.
  Tweens().Value(0.0F, 1.0F, 0.1F, {}).OnComplete(Note("free"));
  Frames(3);
  engine.GetScene().Destroy(node);
  Frames(1);
  // Only the timer is left. Four of its six frames have passed by now.
  EXPECT_EQ(Tweens().ActiveCount(), 1U);
  Frames(40);
  EXPECT_THAT(log, ElementsAre("free@7"));
  EXPECT_EQ(Tweens().ActiveCount(), 0U);
}

TEST_F(TweenSystemTest, TargetFreedOutsideTheSceneIsNoticedAtTheAdvance) {
  // A detached node is freed by its owner without the scene knowing: only the handle tells.
  auto loose = std::make_unique<Node>("loose");
  auto owner = std::make_unique<Node>("owner");
  auto* rect = loose->AddComponent<LayoutRect>();
  Tweens().LocalMove(loose.get(), {1.0F, 2.0F, 3.0F}, 0.2F).OnComplete(Note("move"));
  Tweens().Size(rect, {1.0F, 1.0F}, 0.2F).OnComplete(Note("size"));
  Tweens()
      .Value(
          0.0F, 1.0F, 0.2F, [](float) {}, owner.get())
      .OnComplete(Note("value"));
  // Lets the tweens start, so there is a movement under way that could write into freed memory.
  Frames(2);
  // Kept only as an address. After the reset nothing may be read through it, just compared.
  const Node* gone = loose.get();
  loose.reset();
  owner.reset();
  Tweens().Kill(gone, true);  // by address only: must neither write nor complete
  Frames(1);
  // The size and value tweens were not named in the Kill call; the advance finds their targets
  // gone and drops them without a completion.
  EXPECT_EQ(Tweens().ActiveCount(), 0U);
  Frames(20);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenSystemTest, DestroyingAComponentStopsItsSizeTweenButNotTheNodes) {
  Node* node = Add("n");
  auto* rect = node->AddComponent<LayoutRect>();
  Tweens().Size(rect, {10.0F, 10.0F}, 0.5F).OnComplete(Note("size"));
  Tweens().LocalMoveX(node, 3.0F, 0.5F).OnComplete(Note("move"));
  Frames(2);
  // The component goes but its node stays, so only the tween that drives the component may end.
  engine.GetScene().Destroy(rect);
  Frames(40);
  EXPECT_THAT(log, ElementsAre("move@31"));
}

TEST_F(TweenSystemTest, KillByOwnerOrByLayoutNode) {
  Node* node = Add("n");
  auto* rect = node->AddComponent<LayoutRect>();
  rect->SetSize({20.0F, 20.0F});
  Node* owner = Add("owner");
  float value = 0.0F;
  Tweens().Size(rect, {40.0F, 40.0F}, 0.5F).OnComplete(Note("size"));
  Tweens()
      .Value(
          0.0F, 1.0F, 0.5F, [&value](float v) { value = v; }, owner)
      .OnComplete(Note("v"));
  EXPECT_TRUE(Tweens().IsTweening(node));
  EXPECT_TRUE(Tweens().IsTweening(rect));
  EXPECT_TRUE(Tweens().IsTweening(owner));
  Frames(1);
  // The size tween runs on the rect, yet it is found through the node that carries the rect.
  Tweens().Kill(node, true);
  Tweens().Kill(owner, true);
  // After one frame the tween was still far from 40, so the full size comes from the completing
  // kill.
  EXPECT_EQ(rect->Size(), (LayoutRect::Vec2{40.0F, 40.0F}));
  EXPECT_EQ(value, 1.0F);
  EXPECT_THAT(log, ElementsAre("size@2", "v@2"));
  // The answer changes at once, without waiting for an advance to remove the killed tween.
  EXPECT_FALSE(Tweens().IsTweening(node));
  // Kill by the rect itself works the same.
  Tweens().Size(rect, {1.0F, 2.0F}, 0.5F).OnComplete(Note("again"));
  Tweens().Kill(rect);
  // Killed before its first advance, so the new size tween never wrote and the rect keeps its 40
  // by 40.
  Frames(40);
  EXPECT_EQ(rect->Size(), (LayoutRect::Vec2{40.0F, 40.0F}));
  EXPECT_EQ(log.size(), 2U);
}

// ---- game code inside an advance ----

TEST_F(TweenSystemTest, CompletionStartingATweenRunsItFromTheNextAdvance) {
  Node* node = Add("n");
  Tweens().LocalMoveX(node, 4.0F, 0.5F).SetEase(Ease::Linear).OnComplete([this, node] {
    // Builds the recorder and calls it right away, because the completion also has to start the
    // way back.
    Note("there")();
    Tweens().LocalMoveX(node, 0.0F, 0.5F).SetEase(Ease::Linear).OnComplete(Note("back"));
  });
  Frames(30);
  EXPECT_THAT(log, ElementsAre("there@31"));
  EXPECT_EQ(node->LocalPosition().x, 4.0F);  // the new tween did not step in that advance
  EXPECT_EQ(Tweens().ActiveCount(), 1U);
  Frames(1);
  // One of 30 linear steps on the way back from 4 to 0.
  EXPECT_NEAR(node->LocalPosition().x, 4.0F - 4.0F / 30.0F, 1e-4F);
  Frames(29);
  // The second tween counts from the frame after 31, so its 30 frames end at 61.
  EXPECT_THAT(log, ElementsAre("there@31", "back@61"));
  EXPECT_EQ(node->LocalPosition().x, 0.0F);
}

TEST_F(TweenSystemTest, CompletionKillingOtherTweensIsSafe) {
  Node* a = Add("a");
  Node* b = Add("b");
  Node* c = Add("c");
  // All end on the same frame; a's completion kills b's (later in line) and completes c's.
  Tweens().LocalMoveX(a, 1.0F, 0.25F).OnComplete([this, b, c] {
    Note("a")();
    Tweens().Kill(b);
    // Fires c's completion right here, inside a's. The running advance then reaches c's tween,
    // which is due in this same frame, and must not complete it again.
    Tweens().Kill(c, true);
  });
  Tweens().LocalMoveX(b, 1.0F, 0.25F).OnComplete(Note("b"));
  Tweens().LocalMoveX(c, 1.0F, 0.25F).OnComplete([this, c] {
    Note("c")();
    Tweens().LocalMoveX(c, 7.0F, 0.25F).OnComplete(Note("c-again"));
  });
  Frames(15);
  EXPECT_THAT(log, ElementsAre("a@16", "c@16"));
  // The tween started inside the nested completion has not moved the node in this advance.
  EXPECT_EQ(c->LocalPosition().x, 1.0F);
  Frames(15);
  // 15 more frames, counted from frame 16. The entry for b never shows up.
  EXPECT_THAT(log, ElementsAre("a@16", "c@16", "c-again@31"));
  EXPECT_EQ(c->LocalPosition().x, 7.0F);
}

TEST_F(TweenSystemTest, KillAllInsideACompletionStopsEvenTweensJustMade) {
  Node* a = Add("a");
  Node* b = Add("b");
  Tweens().LocalMoveX(a, 1.0F, 0.1F).OnComplete([this, a] {
    Note("a")();
    Tweens().LocalMoveY(a, 1.0F, 0.1F).OnComplete(Note("new"));
    // The order of the three lines matters: "new" exists already and is stopped before it ever
    // moves, while "after" is made later and lives on.
    Tweens().KillAll();
    Tweens().LocalMoveZ(a, 1.0F, 0.1F).OnComplete(Note("after"));
  });
  Tweens().LocalMoveX(b, 1.0F, 0.5F).OnComplete(Note("b"));
  Frames(6);
  EXPECT_THAT(log, ElementsAre("a@7"));
  // Only "after" is left. The tween on b was killed from inside the advance that had still to deal
  // with it.
  EXPECT_EQ(Tweens().ActiveCount(), 1U);
  Frames(40);
  // Started in frame 7 and 6 frames long.
  EXPECT_THAT(log, ElementsAre("a@7", "after@13"));
  // y stays 0, since "new" never took a step.
  EXPECT_EQ(a->LocalPosition(), Vector3(1.0F, 0.0F, 1.0F));
  EXPECT_LT(b->LocalPosition().x, 1.0F);
}

TEST_F(TweenSystemTest, SetterMakingAndKillingTweensEveryStepIsSafe) {
  Node* node = Add("n");
  int made = 0;
  // Many additions in one advance force the waiting list to grow while game code runs.
  Tweens()
      .Value(0.0F, 1.0F, 0.2F,
             [&](float) {
               for (int i = 0; i < 40; ++i)
                 Tweens().LocalMoveX(node, 1.0F, 0.05F);
               ++made;
               // Kills the tweens just added but not the one running this setter, which has no
               // owner and so is not tied to the node.
               Tweens().Kill(node);
             })
      .OnComplete(Note("value"));
  Frames(20);
  // The setter's own tween keeps its normal length of 12 frames despite the lists changing under
  // it.
  EXPECT_THAT(log, ElementsAre("value@13"));
  EXPECT_GT(made, 0);
  EXPECT_EQ(Tweens().ActiveCount(), 0U);
}

TEST_F(TweenSystemTest, ThrowingCallbacksAreLoggedAndTheRestGoesOn) {
  test::LogCapture capture;
  Node* node = Add("n");
  int steps = 0;
  Tweens().LocalMoveX(node, 1.0F, 0.1F).OnComplete([] { throw std::runtime_error("done"); });
  Tweens()
      .Value(0.0F, 1.0F, 0.5F,
             [&steps](float) {
               // Counts the calls: a setter that throws is not called again, and its tween ends
               // without completing.
               ++steps;
               throw std::runtime_error("step");
             })
      .OnComplete(Note("never"));
  Tweens().LocalMoveY(node, 1.0F, 0.1F).OnComplete(Note("y"));
  Frames(6);
  // In order of time: the setter throws at the first step, the completion only when its tween ends
  // in frame 7.
  EXPECT_THAT(capture.errors,
              ElementsAre("tween callback failed: step", "tween callback failed: done"));
  EXPECT_EQ(steps, 1);
  // This tween comes after both failing ones and still completes in its normal frame.
  EXPECT_THAT(log, ElementsAre("y@7"));
  // The end value is written before the completion runs, so the throw does not cost the node its
  // position.
  EXPECT_EQ(node->LocalPosition().x, 1.0F);
  // Still in working order.
  Tweens().LocalMoveZ(node, 1.0F, 0.1F).OnComplete(Note("z"));
  Frames(6);
  EXPECT_THAT(log, ElementsAre("y@7", "z@13"));
}

// ---- axes and spaces ----

TEST_F(TweenSystemTest, OneAxisTweensLeaveTheOtherAxesToOthers) {
  struct Case {
    const char* name;
    // A pointer to a member function, so nine methods of the same form can share one loop.
    TweenHandle (TweenSystem::*start)(Node*, float, float);
    int axis;
    bool scale;
  };
  const Case cases[] = {
      {"local x", &TweenSystem::LocalMoveX, 0, false},
      {"local y", &TweenSystem::LocalMoveY, 1, false},
      {"local z", &TweenSystem::LocalMoveZ, 2, false},
      {"world x", &TweenSystem::MoveX, 0, false},
      {"world y", &TweenSystem::MoveY, 1, false},
      {"world z", &TweenSystem::MoveZ, 2, false},
      {"scale x", &TweenSystem::ScaleX, 0, true},
      {"scale y", &TweenSystem::ScaleY, 1, true},
      {"scale z", &TweenSystem::ScaleZ, 2, true},
  };
  const auto get = [](Vector3 v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = Add("n");
    node->SetLocalPosition({1.0F, 2.0F, 3.0F});
    node->SetLocalScale({1.5F, 2.5F, 3.5F});
    (Tweens().*c.start)(node, 9.0F, 0.5F);
    Frames(10);
    // Game code moves the other axes while the tween runs.
    Vector3 changed = c.scale ? node->LocalScale() : node->LocalPosition();
    // The axis under the tween keeps its current value; the other two get values that the tween
    // has never seen.
    if (c.axis != 0) changed.x = -4.0F;
    if (c.axis != 1) changed.y = -5.0F;
    if (c.axis != 2) changed.z = -6.0F;
    if (c.scale) {
      node->SetLocalScale(changed);
    } else {
      node->SetLocalPosition(changed);
    }
    Frames(25);
    const Vector3 now = c.scale ? node->LocalScale() : node->LocalPosition();
    for (int a = 0; a < 3; ++a) {
      // Exact on all three axes. A tween that stored the whole vector at its start and wrote it
      // back each step would undo the changes to the other two. The world rows are read as local
      // positions too, which works because the node's world and local positions agree here.
      EXPECT_EQ(get(now, a), a == c.axis ? 9.0F : get(changed, a)) << "axis " << a;
    }
    engine.GetScene().Destroy(node);
    Frames(1);
  }
}

TEST_F(TweenSystemTest, WorldMoveUnderAMovedScaledParentEndsAtTheWorldTarget) {
  Node* parent = Add("parent");
  parent->SetLocalPosition({10.0F, 5.0F, 0.0F});
  parent->SetLocalScale({2.0F, 0.5F, 1.0F});
  parent->SetLocalEulerAngles({0.0F, 0.0F, 30.0F});
  Node* node = parent->CreateChild("n");
  node->SetLocalPosition({1.0F, 1.0F, 0.0F});
  // World position, read before the tween, since the halfway check below is made in world space.
  const Vector3 start = node->Position();
  const Vector3 target(3.0F, -4.0F, 2.0F);
  Tweens().Move(node, target, 0.5F).SetEase(Ease::Linear).OnComplete(Note("done"));
  Frames(15);
  // The path is straight in world space, even though the parent is rotated and scaled unevenly.
  EXPECT_TRUE(Near(node->Position(), Vector3::Lerp(start, target, 0.5F), 1e-3F));
  Frames(15);
  EXPECT_THAT(log, ElementsAre("done@31"));
  EXPECT_TRUE(Near(node->Position(), target, 1e-4F));

  // One world axis under the same parent: world x arrives, world y and z stay.
  const Vector3 before = node->Position();
  Tweens().MoveX(node, -7.0F, 0.25F);
  Frames(15);
  // With the parent turned by 30 degrees, a step along world x changes both local x and local y.
  // Writing local x alone would drift in world y.
  EXPECT_TRUE(Near(node->Position(), Vector3(-7.0F, before.y, before.z), 1e-4F));
}

// ---- shake ----

TEST_F(TweenSystemTest, ShakeStaysWithinStrengthFadesAndEndsExactlyAtTheStart) {
  struct Case {
    const char* name;
    bool scalar;
    Vector3 strength;
  };
  // A single number shakes x and y by that much and leaves z alone, so the second row allows
  // nothing on z.
  const Case cases[] = {{"vector", false, {1.5F, 0.5F, 0.25F}},
                        {"scalar", true, {1.5F, 1.5F, 0.0F}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fixed seed makes the shake take the same path in every run, so the bounds below cannot
    // fail by chance.
    Random::Shared().InitState(7);
    Node* node = Add("n");
    const Vector3 start(2.25F, -3.5F, 1.0F);
    node->SetLocalPosition(start);
    TweenHandle h = c.scalar ? Tweens().ShakePosition(node, 1.0F, c.strength.x)
                             : Tweens().ShakePosition(node, 1.0F, c.strength);
    h.OnComplete(Note("done"));
    Vector3 largest;
    // Stops one frame before the end: the shake takes 60 frames, and the last one is checked
    // separately.
    for (int frame = 1; frame < 60; ++frame) {
      Frames(1);
      const Vector3 off = node->LocalPosition() - start;
      ASSERT_LE(std::fabs(off.x), c.strength.x + 1e-4F) << "frame " << frame;
      ASSERT_LE(std::fabs(off.y), c.strength.y + 1e-4F) << "frame " << frame;
      ASSERT_LE(std::fabs(off.z), c.strength.z + 1e-4F) << "frame " << frame;
      largest = {std::max(largest.x, std::fabs(off.x)), std::max(largest.y, std::fabs(off.y)),
                 largest.z};
      // The last tenth runs from the smallest point (a tenth of the strength) home.
      if (frame >= 56) {
        // Frame 56 is past nine tenths of the time. On x a strength of 1.5 leaves at most 0.15
        // there.
        EXPECT_LE(std::fabs(off.x), 0.1F * c.strength.x + 1e-4F) << "frame " << frame;
        EXPECT_LE(std::fabs(off.y), 0.1F * c.strength.y + 1e-4F) << "frame " << frame;
      }
    }
    // It did shake: somewhere well away from the start on both axes.
    EXPECT_GT(largest.x, 0.3F * c.strength.x);
    EXPECT_GT(largest.y, 0.3F * c.strength.y);
    EXPECT_TRUE(log.empty());
    Frames(1);
    // Exact: the last step writes the stored start instead of a very small offset.
    EXPECT_EQ(node->LocalPosition(), start);
    // Only the number is checked, because the frame in the tag differs between the two cases.
    EXPECT_EQ(log.size(), 1U);
    log.clear();
    engine.GetScene().Destroy(node);
    Frames(1);
  }
}

TEST_F(TweenSystemTest, ShakeWithoutFadeReachesFullStrengthLateAndSnapsToWholeUnits) {
  Random::Shared().InitState(11);
  Node* loose = Add("loose");
  Node* snapped = Add("snapped");
  // A start on whole numbers keeps the rounding check valid whether the offset or the final
  // position is rounded.
  snapped->SetLocalPosition({3.0F, 4.0F, 0.0F});
  // The two flags are snapping and fading. This shake has both off; the next one snaps and keeps
  // the default fade.
  Tweens().ShakePosition(loose, 1.0F, 2.0F, 10, 90.0F, false, false);
  Tweens().ShakePosition(snapped, 1.0F, 3.0F, 10, 90.0F, true);
  float lateLargest = 0.0F;
  for (int frame = 1; frame < 60; ++frame) {
    Frames(1);
    // Looks only at the last quarter, where a shake that fades has lost most of its strength.
    if (frame >= 45) lateLargest = std::max(lateLargest, loose->LocalPosition().Length());
    const Vector3 s = snapped->LocalPosition();
    EXPECT_EQ(s.x, std::round(s.x)) << "frame " << frame;
    EXPECT_EQ(s.y, std::round(s.y)) << "frame " << frame;
  }
  EXPECT_GT(lateLargest, 1.0F);  // a fading shake stays below 0.6 here
  Frames(1);
  EXPECT_EQ(loose->LocalPosition(), Vector3());
  // The start is restored exactly after the snapped steps as well.
  EXPECT_EQ(snapped->LocalPosition(), Vector3(3.0F, 4.0F, 0.0F));
}

TEST_F(TweenSystemTest, ShakeKilledWithCompleteReturnsToTheStart) {
  Random::Shared().InitState(3);
  Node* node = Add("n");
  node->SetLocalPosition({1.0F, 1.0F, 0.0F});
  Tweens().ShakePosition(node, 1.0F, 5.0F).OnComplete(Note("done"));
  Frames(7);
  // The node has to be away from its start here, or the return after the kill would prove nothing.
  EXPECT_NE(node->LocalPosition(), Vector3(1.0F, 1.0F, 0.0F));
  Tweens().Kill(node, true);
  // A shake has no target of its own: its end is the position it started from.
  EXPECT_EQ(node->LocalPosition(), Vector3(1.0F, 1.0F, 0.0F));
  EXPECT_THAT(log, ElementsAre("done@8"));
}

// ---- layout size ----

TEST_F(TweenSystemTest, LayoutSizeTweensBothSidesFromTheSizeAtStart) {
  Node* node = Add("n");
  auto* rect = node->AddComponent<LayoutRect>();
  rect->SetSize({100.0F, 50.0F});
  // Position and size belong to the same rect, so this shows that the size tween leaves the
  // position alone.
  rect->SetAnchoredPosition({7.0F, 8.0F});
  Tweens().Size(rect, {300.0F, 20.0F}, 0.5F).SetEase(Ease::Linear).OnComplete(Note("done"));
  Frames(15);
  // Halfway: 100 + 200 * 0.5 = 200 for the width and 50 - 30 * 0.5 = 35 for the height, so one
  // side grows while the other shrinks.
  EXPECT_NEAR(rect->Size().x, 200.0F, 1e-2F);
  EXPECT_NEAR(rect->Size().y, 35.0F, 1e-2F);
  Frames(15);
  EXPECT_EQ(rect->Size(), (LayoutRect::Vec2{300.0F, 20.0F}));
  EXPECT_EQ(rect->AnchoredPosition(), (LayoutRect::Vec2{7.0F, 8.0F}));
  EXPECT_THAT(log, ElementsAre("done@31"));
}

TEST_F(TweenSystemTest, MissingTargetsAreReportedAndGiveAnInertHandle) {
  test::LogCapture capture;
  // A null target registers no tween. The returned handle behaves like that of an ended tween, so
  // chained calls need no check.
  TweenHandle a = Tweens().LocalMove(nullptr, {1.0F, 1.0F, 1.0F}, 0.5F);
  TweenHandle b = Tweens().Size(nullptr, {1.0F, 1.0F}, 0.5F);
  a.OnComplete(Note("a")).Kill(true);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(Tweens().ActiveCount(), 0U);
  // One error for each start call; using the inert handle afterwards logs nothing.
  EXPECT_EQ(capture.errors.size(), 2U);
  // Even the completing kill does not run the callback, since there was never a tween to complete.
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace tobbel
