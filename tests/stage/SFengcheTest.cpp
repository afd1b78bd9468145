/*
 * Checks that SFengche turns one chosen node about z by a fixed step per engine frame, not per
 * second. A helper builds a small node tree with the component on its root, and the tests step the
 * engine and compare local Euler angles. One test covers the amount turned at different frame
 * rates; the other covers how the setting picks the node and what happens when it names none.
 */
#include "stage/SFengche.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/ManualClock.h"
#include "platform/frame/Engine.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "stage/StageComponents.h"
#include "support/LogCapture.h"
#include "support/ProgramServices.h"

namespace tobbel {
namespace {

// "Background" carrying the behaviour, with the windmill "Mill/Blades" below it.
Node* MakeBackground(const nlohmann::json& settings) {
  // The settings are copied so that the type can be added, leaving the caller's JSON unchanged.
  ComponentRegistry registry;
  StageComponents::Register(registry, &test::ProgramServices);
  TemplateLoader loader(ResourceLoader::Shared(), registry);
  nlohmann::json component = settings;
  component["type"] = "SFengche";
  // Blades starts at three different non-zero angles, so a turn about the wrong axis or a reset to
  // zero shows up.
  const nlohmann::json tree = {
      {"name", "Background"},
      {"components", {component}},
      {"children",
       {{{"name", "Mill"}, {"children", {{{"name", "Blades"}, {"rotation", {10, 20, 5}}}}}}}}};
  return loader.Instantiate(tree, nullptr);
}

TEST(SFengcheTest, TurnsByTheStepEveryFrameWhateverTheFrameRate) {
  struct Case {
    const char* what;
    float step;
    int fps;
    double seconds;
    float turned;  // degrees added to the start angle, within one turn
  };
  // The turn is step times frames: 3 degrees over 150 frames is 450, which leaves 90 after a whole
  // turn. A backward turn stays negative: 5 - 90 gives -85, not 275.
  const Case cases[] = {
      {"step 2 at 60 fps: 120 per second", 2.0F, 60, 1.0, 120.0F},
      {"step 2 at 30 fps: 60 per second", 2.0F, 30, 1.0, 60.0F},
      {"step 2 at 60 fps, 1.5 s", 2.0F, 60, 1.5, 180.0F},
      {"backwards", -1.5F, 60, 1.0, -90.0F},
      {"past a whole turn stays within one", 3.0F, 60, 2.5, 450.0F - 360.0F},
  };
  for (const Case& c : cases) {
    ManualClock clock;
    Engine engine(clock);
    Node* background = MakeBackground({{"Fengche", "Mill/Blades"}, {"RotationStep", c.step}});
    Node* blades = background->Find("Mill/Blades");
    const SFengche* fengche = background->GetComponent<SFengche>();
    ASSERT_NE(fengche, nullptr) << c.what;
    // Checked before the first step, so the reference must already be set when instantiation
    // returns.
    EXPECT_EQ(fengche->Fengche.Get(), blades) << c.what << ": found at once";
    // The cast truncates, so seconds times fps should be a whole number in each case, as in 1.5 *
    // 60 = 90.
    const int frames = static_cast<int>(c.seconds * c.fps);
    for (int i = 0; i < frames; ++i) {
      clock.Advance(1.0 / c.fps);
      engine.Step();
    }
    const Vector3 euler = blades->LocalEulerAngles();
    EXPECT_FLOAT_EQ(euler.x, 10.0F) << c.what;
    EXPECT_FLOAT_EQ(euler.y, 20.0F) << c.what;
    // The looser tolerance leaves room for float rounding that builds up over many small
    // additions.
    EXPECT_NEAR(euler.z, 5.0F + c.turned, 1e-3F) << c.what;
    EXPECT_LT(std::fabs(euler.z), 360.0F) << c.what;
    EXPECT_EQ(background->LocalEulerAngles(), Vector3::Zero()) << c.what << ": only the windmill";
  }
}

TEST(SFengcheTest, FindsItsNodeByChildPathOrSceneName) {
  struct Case {
    const char* what;
    const char* setting;
    // A "-" stands for the separate Sails node, which no path below Background reaches.
    const char* turned;  // path from "Background"; "" for itself, nullptr for none
  };
  const Case cases[] = {
      {"child path", "Mill/Blades", "Mill/Blades"},
      {"its own node", "", ""},
      {"a scene node by name", "/Sails", "-"},
      {"missing", "Mill/Nothing", nullptr},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    ManualClock clock;
    Engine engine(clock);
    // Added before the background is built, so a lookup made during instantiation can already find
    // it.
    Node* sails = engine.GetScene().Add(std::make_unique<Node>("Sails"));
    Node* background = MakeBackground({{"Fengche", c.setting}, {"RotationStep", 1.0F}});
    for (int i = 0; i < 3; ++i) {
      clock.Advance(1.0 / 60);
      engine.Step();
    }
    // Stays null for the missing case, so no node matches below and each must keep its start
    // angle.
    Node* expected = nullptr;
    if (c.turned != nullptr) {
      expected = std::string(c.turned) == "-" ? sails : background->Find(c.turned);
    }
    // Checking the other nodes too catches a turn applied to the wrong one. The angles are local,
    // so turning a parent leaves its children's values alone.
    for (Node* n : {background, background->Find("Mill"), background->Find("Mill/Blades"), sails}) {
      const float start = n->Name() == "Blades" ? 5.0F : 0.0F;
      EXPECT_FLOAT_EQ(n->LocalEulerAngles().z, start + (n == expected ? 3.0F : 0.0F))
          << c.what << ": " << n->Name();
    }
    if (c.turned == nullptr) {
      // Three frames have run by now, so a message logged per frame would give 3 here.
      EXPECT_EQ(log.debug.size(), 1U) << c.what << ": said once";
    }
  }
}

}  // namespace
}  // namespace tobbel
