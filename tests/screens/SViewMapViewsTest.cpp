// The two map elements of the win screen, made from the shipped templates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "screens/SViewMapLevelPoint.h"
#include "screens/SViewMapLevelStar.h"
#include "support/EngineFixture.h"
#include "support/GameComponents.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;

// Makes single map views under a plain node and calls them directly, with no win screen around
// them. Errors logged while a view is being made are captured as well.
class SViewMapViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    test::RegisterGameComponents();
    map = fx.Add("mapCan");
  }
  // Gives null both when the template cannot be made and when its root lacks the view, so one null
  // check in a test covers either failure. The new node becomes a child of map.
  template <class View>
  View* Make(const char* path) {
    Node* made = TemplateLoader::Shared().Instantiate(path, map);
    return made == nullptr ? nullptr : made->GetComponent<View>();
  }

  test::LogCapture logs;
  test::EngineFixture fx;
  Node* map = nullptr;
};

TEST_F(SViewMapViewsTest, PointShowsExactlyOneColourAndItsLevelName) {
  auto* point = Make<SViewMapLevelPoint>("Screens/MapLevelPoint");
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(point->imgRed && point->imgGreen && point->txtNum);
  // Going to red and back covers both directions, so a switch that turned one colour on without
  // turning the other off would fail.
  for (bool isRed : {false, true, false}) {
    point->SetColor(isRed);
    EXPECT_EQ(point->imgRed->ActiveSelf(), isRed);
    EXPECT_EQ(point->imgGreen->ActiveSelf(), !isRed);
  }
  point->SetName("17");
  EXPECT_EQ(point->txtNum->Value(), "17");
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(logs.errors.empty()) << logs.errors.front();
}

TEST_F(SViewMapViewsTest, StarLightsWithOrWithoutItsAnimation) {
  using Look = SViewMapLevelStar::Look;
  auto* star = Make<SViewMapLevelStar>("Screens/MapLevelStar");
  ASSERT_NE(star, nullptr);
  ASSERT_TRUE(star->ani);
  AnimationPlayer& ani = *star->ani;
  ASSERT_TRUE(ani.HasAnimation(SViewMapLevelStar::kLightAnimation));
  fx.Frames(1);

  star->SetState(Look::Unlit);
  EXPECT_FALSE(ani.GetNode().ActiveSelf());

  star->SetState(Look::LightUp);
  EXPECT_TRUE(ani.GetNode().ActiveSelf());
  ASSERT_NE(ani.GetCurrent(0), nullptr);
  EXPECT_EQ(ani.GetCurrent(0)->Name(), "animation");
  EXPECT_FALSE(ani.GetCurrent(0)->Loop());
  // A few frames land in the middle of the pop, when the scale differs from its resting 1; the 60
  // that follow carry it past the end.
  fx.Frames(6);
  const Node* lit = ani.GetNode().Find("star");
  ASSERT_NE(lit, nullptr);
  EXPECT_NE(lit->LocalScale().x, 1.0F) << "the pop is under way";
  fx.Frames(60);
  EXPECT_EQ(ani.GetCurrent(0), nullptr) << "the track is cleared once the light-up has played";
  EXPECT_EQ(lit->LocalScale().x, 1.0F) << "and the star rests in its template pose";

  // Lit at once: a light-up still running is cut off.
  star->SetState(Look::LightUp);
  fx.Frames(3);
  // No frame runs after this call, so clearing the track and restoring the scale must happen
  // inside SetState.
  star->SetState(Look::Lit);
  EXPECT_TRUE(ani.GetNode().ActiveSelf());
  EXPECT_EQ(ani.GetCurrent(0), nullptr);
  EXPECT_EQ(lit->LocalScale().x, 1.0F);

  star->SetState(Look::Unlit);
  EXPECT_FALSE(ani.GetNode().ActiveSelf());
}

TEST_F(SViewMapViewsTest, SettingsThatLeadNowhereAreLoggedAndTheViewsDoWithout) {
  // Both views share one node with a single child, "red", so imgRed resolves and the other
  // settings fail in different ways: a path to nothing, a key left out, and a node of the wrong
  // kind.
  Node* node = map->CreateChild("broken");
  node->CreateChild("red");
  auto* point = node->AddComponent<SViewMapLevelPoint>();
  point->Configure({{"imgRed", "red"}, {"imgGreen", "no/such"}});
  auto* star = node->AddComponent<SViewMapLevelStar>();
  star->Configure({{"ani", "red"}});  // a node, but without an animation player

  EXPECT_THAT(logs.errors, Contains(AllOf(HasSubstr("imgGreen"), HasSubstr("no/such"))));
  EXPECT_THAT(logs.errors, Contains(AllOf(HasSubstr("txtNum"), HasSubstr("not set"))));
  EXPECT_THAT(logs.errors, Contains(AllOf(HasSubstr("SViewMapLevelStar"), HasSubstr("ani"))));
  // The setting that resolved must not be reported along with the broken ones.
  EXPECT_THAT(logs.errors, ::testing::Not(Contains(HasSubstr("imgRed"))));

  // These calls reach the unresolved green image, text and player and must pass over them. Red is
  // switched off all the same, which the last check confirms.
  point->SetColor(false);
  point->SetName("1");
  star->SetState(SViewMapLevelStar::Look::LightUp);
  EXPECT_FALSE(point->imgRed->ActiveSelf()) << "what was found still works";
}

}  // namespace
}  // namespace tobbel
