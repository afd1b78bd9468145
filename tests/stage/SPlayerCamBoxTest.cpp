/*
 * Checks a camera box that follows a named node: it must keep world x at 0 while taking over the
 * target's world height and depth. The fixture builds the box from a JSON tree, under a shifted
 * and scaled parent. Each test then moves, adds or destroys the target, runs frames so that the
 * component updates, and compares placements.
 */
#include "stage/SPlayerCamBox.h"

#include <gtest/gtest.h>

#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "stage/StageComponents.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ProgramServices.h"

namespace tobbel {
namespace {

class SPlayerCamBoxTest : public ::testing::Test {
 protected:
  // The box under an offset, scaled "Rig", so its world and local placement differ.
  Node* MakeBox(const std::string& follow) {
    ComponentRegistry registry;
    StageComponents::Register(registry, &test::ProgramServices);
    TemplateLoader loader(ResourceLoader::Shared(), registry);
    const nlohmann::json tree = {
        {"name", "Rig"},
        {"position", {3, 1, 2}},
        {"scale", {2, 2, 2}},
        {"children",
         {{{"name", "CamBox"},
           {"position", {7, 7, 7}},
           {"components", {{{"type", "SPlayerCamBox"}, {"follow", follow}}}}},
          {{"name", "Target"}}}}};
    return loader.Instantiate(tree, nullptr)->Find("CamBox");
  }

  test::LogCapture log;
  test::EngineFixture fx;
};

TEST_F(SPlayerCamBoxTest, StaysOnTheCentreColumnAndCopiesHeightAndDepth) {
  Node* stage = fx.Add("Stage");
  stage->SetLocalPosition({-4.0F, 10.0F, 0.0F});
  Node* player = stage->CreateChild("Player");
  Node* box = MakeBox("/Player");
  const Vector3 moves[] = {
      {0.0F, 0.0F, 0.0F}, {-2.5F, 1.0F, 0.0F}, {2.5F, 2.0F, -1.0F}, {40.0F, -3.0F, 5.5F}};
  // The player moves inside a shifted stage, so its local and world places differ: local (-2.5, 1,
  // 0) is world (-6.5, 11, 0), and the box must be at (0, 11, 0).
  for (const Vector3& local : moves) {
    player->SetLocalPosition(local);
    fx.Frames(1);
    const Vector3 target = player->Position();
    EXPECT_TRUE(Near(box->Position(), {0.0F, target.y, target.z}))
        << "player at " << target.x << ", " << target.y << ", " << target.z << "; box at "
        << box->Position().x << ", " << box->Position().y << ", " << box->Position().z;
  }
}

TEST_F(SPlayerCamBoxTest, WaitsForAHeroAndTakesTheNextOneAfterTheLastIsGone) {
  Node* box = MakeBox("/Player");
  // Three frames, so that a message written on each frame without a target would be counted three
  // times.
  fx.Frames(3);
  EXPECT_TRUE(Near(box->LocalPosition(), {7.0F, 7.0F, 7.0F})) << "no hero yet: left where it is";
  EXPECT_EQ(log.debug.size(), 1U) << "said once";

  Node* first = fx.Add("Player");
  first->SetLocalPosition({5.0F, 6.0F, 7.0F});
  fx.Frames(1);
  EXPECT_TRUE(Near(box->Position(), {0.0F, 6.0F, 7.0F}));

  // The box must let go of the destroyed node and look for the path again, or the second Player
  // would not move it.
  fx.engine.GetScene().Destroy(first);
  fx.Frames(3);
  EXPECT_TRUE(Near(box->Position(), {0.0F, 6.0F, 7.0F})) << "stays while there is no hero";
  Node* next = fx.Add("Player");
  next->SetLocalPosition({-1.0F, 2.0F, 3.0F});
  fx.Frames(1);
  EXPECT_TRUE(Near(box->Position(), {0.0F, 2.0F, 3.0F})) << "the new level's hero";
}

}  // namespace
}  // namespace tobbel
