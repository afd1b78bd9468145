#include "screens/ScreenStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerTarget.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

namespace tobbel {
namespace {

// Three screens under one layer, hidden, as the templates leave them.
class ScreenStackTest : public ::testing::Test {
 protected:
  ScreenStackTest() {
    layer = fx.Add("Canvas");
    for (const char* name : {"A", "B", "C"}) {
      Node* screen = layer->CreateChild(name);
      screen->SetActive(false);
    }
  }
  Node* Screen(const std::string& name) const { return layer->Find(name); }
  // The open screens' names, bottom first, as the stack and the nodes agree on them.
  [[nodiscard]] std::string Shown() const {
    std::string shown;
    for (const char* name : {"A", "B", "C"}) {
      if (Screen(name)->ActiveSelf()) shown += name;
    }
    return shown;
  }
  [[nodiscard]] std::string TopName() const {
    const Node* top = stack.Top();
    return top != nullptr ? top->Name() : "-";
  }
  [[nodiscard]] float OverlayAlpha() const {
    const Node* overlay = stack.Fading().Overlay();
    return overlay != nullptr ? overlay->GetComponent<Image>()->GetColor()[3] : -1.0F;
  }

  test::EngineFixture fx;
  Node* layer = nullptr;
  ScreenStack stack;
};

TEST_F(ScreenStackTest, PushAndPopKeepTheNewestOnTop) {
  enum class Op { Push, Pop, Close };
  struct Step {
    Op op;
    const char* screen;  // unused for Pop
    const char* top;
    std::size_t depth;
    const char* shown;
  };
  const Step steps[] = {
      {Op::Push, "A", "A", 1, "A"},  {Op::Push, "B", "B", 2, "AB"}, {Op::Push, "C", "C", 3, "ABC"},
      {Op::Pop, "", "B", 2, "AB"},    // the one below stayed shown underneath
      {Op::Push, "A", "A", 2, "AB"},  // pushed again: to the top, not twice
      {Op::Close, "B", "A", 1, "A"},  // closed from below the top
      {Op::Close, "C", "A", 1, "A"},  // not on the stack: only hidden
      {Op::Pop, "", "-", 0, ""},     {Op::Pop, "", "-", 0, ""},  // nothing to pop
  };
  for (const Step& step : steps) {
    const std::string what = std::string(step.op == Op::Push    ? "push "
                                         : step.op == Op::Close ? "close "
                                                                : "pop ") +
                             step.screen;
    switch (step.op) {
      case Op::Push:
        stack.Push(*Screen(step.screen));
        break;
      case Op::Pop:
        stack.Pop();
        break;
      case Op::Close:
        stack.Close(*Screen(step.screen));
        break;
    }
    EXPECT_EQ(TopName(), step.top) << what;
    EXPECT_EQ(stack.Depth(), step.depth) << what;
    EXPECT_EQ(Shown(), step.shown) << what;
  }
}

TEST_F(ScreenStackTest, AScreenThatHidesOrDestroysItselfIsOffTheStack) {
  stack.Push(*Screen("A"));
  stack.Push(*Screen("B"));
  stack.Push(*Screen("C"));
  Screen("C")->SetActive(false);
  EXPECT_EQ(TopName(), "B");
  EXPECT_FALSE(stack.IsOpen(*Screen("C")));
  fx.engine.GetScene().Destroy(Screen("B"));
  EXPECT_EQ(TopName(), "A") << "destroyed at the end of the frame, off the stack at once";
  fx.Frames(1);
  EXPECT_EQ(stack.Depth(), 1U);
  stack.Pop();
  EXPECT_EQ(stack.Depth(), 0U);
  EXPECT_FALSE(Screen("A")->ActiveSelf());
}

TEST_F(ScreenStackTest, ADroppedScreenGoesForGood) {
  stack.Push(*Screen("A"));
  stack.Push(*Screen("B"));
  stack.Drop(*Screen("A"));
  EXPECT_EQ(stack.Depth(), 1U);
  EXPECT_EQ(TopName(), "B");
  fx.Frames(1);
  EXPECT_EQ(Screen("A"), nullptr);
  stack.Drop(*Screen("C"));  // never open: destroyed all the same
  fx.Frames(1);
  EXPECT_EQ(Screen("C"), nullptr);
}

TEST_F(ScreenStackTest, AFadedPushSwitchesAtTheDarkestAndClearsAfter) {
  stack.Push(*Screen("A"));
  stack.Push(*Screen("B"), {0.5F, {0.0F, 0.0F, 0.0F, 1.0F}});
  EXPECT_EQ(TopName(), "A") << "nothing switches before the fade has darkened";
  const Node* overlay = stack.Fading().Overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(layer->Child(layer->ChildCount() - 1), overlay) << "over every screen of the layer";
  EXPECT_NE(overlay->GetComponent<PointerTarget>(), nullptr) << "it takes the clicks meanwhile";

  fx.Frames(8);
  const float darkening = OverlayAlpha();
  EXPECT_GT(darkening, 0.0F);
  EXPECT_LT(darkening, 1.0F);
  EXPECT_FALSE(Screen("B")->ActiveSelf());
  fx.Frames(12);  // past the middle
  EXPECT_EQ(TopName(), "B");
  EXPECT_EQ(Shown(), "AB");
  EXPECT_LT(OverlayAlpha(), 1.0F);
  EXPECT_GT(OverlayAlpha(), 0.0F) << "clearing";
  fx.Frames(20);
  EXPECT_FALSE(stack.Fading().Running());
  EXPECT_EQ(layer->Find("ScreenFade"), nullptr) << "the overlay is gone";
}

TEST_F(ScreenStackTest, AFadedPopClosesTheTopAtTheDarkest) {
  stack.Push(*Screen("A"));
  stack.Push(*Screen("B"));
  stack.Pop({0.4F, {1.0F, 1.0F, 1.0F, 1.0F}});
  fx.Frames(6);
  EXPECT_EQ(TopName(), "B");
  fx.Frames(12);
  EXPECT_EQ(TopName(), "A");
  EXPECT_EQ(Shown(), "A");
}

// Switches keep their order: one asked during a fade finishes that fade first.
TEST_F(ScreenStackTest, ASwitchDuringAFadeFinishesItFirst) {
  stack.Push(*Screen("A"), {1.0F, {0.0F, 0.0F, 0.0F, 1.0F}});
  fx.Frames(5);
  stack.Push(*Screen("B"));
  EXPECT_EQ(Shown(), "AB");
  EXPECT_EQ(TopName(), "B");
  EXPECT_FALSE(stack.Fading().Running());
  fx.Frames(1);
  EXPECT_EQ(layer->Find("ScreenFade"), nullptr);
  // And a fade asked during a fade: the first switch at once, the second at its own darkest.
  stack.Push(*Screen("C"), {0.5F, {0.0F, 0.0F, 0.0F, 1.0F}});
  fx.Frames(3);
  stack.Pop({0.5F, {0.0F, 0.0F, 0.0F, 1.0F}});
  EXPECT_EQ(TopName(), "C");
  fx.Frames(20);
  EXPECT_EQ(TopName(), "B");
  EXPECT_EQ(Shown(), "AB");
  fx.Frames(20);
  EXPECT_EQ(layer->Find("ScreenFade"), nullptr);
}

// A stack that goes in the middle of a fade takes the fade along; nothing runs into it later.
TEST_F(ScreenStackTest, AStackGoneMidFadeLeavesNothingBehind) {
  auto gone = std::make_unique<ScreenStack>();
  gone->Push(*Screen("A"), {0.5F, {0.0F, 0.0F, 0.0F, 1.0F}});
  fx.Frames(5);
  gone.reset();
  fx.Frames(40);
  EXPECT_FALSE(Screen("A")->ActiveSelf()) << "its switch never came";
  EXPECT_EQ(layer->Find("ScreenFade"), nullptr);
}

}  // namespace
}  // namespace tobbel
