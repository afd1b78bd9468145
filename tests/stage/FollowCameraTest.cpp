/*
 * Steps a FollowCamera frame by frame and compares the main camera's position with a curve worked
 * out in the test. The rig and the followed box are both children of the hero, so moving the hero
 * shows whether the rig keeps its own smoothed place. The rig starts switched off, and each test
 * prepares its case before or while switching it on.
 */
#include "stage/FollowCamera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/Node.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::SizeIs;

class FollowCameraTest : public ::testing::Test, public test::EngineFixture {
 protected:
  FollowCameraTest() {
    camera = Add("Main Camera");
    hero = Add("hero");
    target = hero->CreateChild("box");
    rig = hero->CreateChild("rig");
    // Off before the component is added, so that the frame run below does not yet move the camera.
    rig->SetActive(false);
    follow = rig->AddComponent<FollowCamera>();
    follow->Configure(json{{"target", "box"}, {"offset", {0, 4, -10}}, {"smoothing", 4}});
    Frames(1);
  }

  Node* camera = nullptr;
  Node* hero = nullptr;
  Node* target = nullptr;
  Node* rig = nullptr;
  FollowCamera* follow = nullptr;
};

TEST_F(FollowCameraTest, TakesOverWhereTheRigStandsThenClosesTheSameShareEachFrame) {
  camera->SetPosition({5.0F, 5.0F, 5.0F});
  rig->SetActive(true);
  rig->SetPosition({0.0F, 4.0F, -10.0F});  // placed in the frame it is switched on
  Frames(1);
  EXPECT_TRUE(Near(camera->Position(), {0.0F, 4.0F, -10.0F}));

  // The followed parent jumps; the rig must not be dragged along with it.
  hero->SetPosition({0.0F, 2.0F, 0.0F});
  // The goal is y = 2 + 4 = 6. The share is 1 - exp(-4/60), about 0.0645, so the first frame goes
  // from 4 to about 4.129.
  const float share = 1.0F - std::exp(-4.0F / 60.0F);
  float expected = 4.0F;
  for (int frame = 0; frame < 5; ++frame) {
    Frames(1);
    expected += (6.0F - expected) * share;
    EXPECT_NEAR(camera->Position().y, expected, 1e-4F) << frame;
    EXPECT_TRUE(Near(rig->Position(), camera->Position()));
  }

  rig->SetActive(false);
  const Vector3 left = camera->Position();
  hero->SetPosition({0.0F, 20.0F, 0.0F});
  Frames(30);
  EXPECT_EQ(camera->Position(), left);

  // Switched on again, it starts afresh from where the rig is put.
  rig->SetActive(true);
  rig->SetPosition({0.0F, 24.0F, -10.0F});
  Frames(1);
  EXPECT_TRUE(Near(camera->Position(), {0.0F, 24.0F, -10.0F}));
}

TEST_F(FollowCameraTest, MissingCameraOrTargetIsLoggedAndMovesNothing) {
  test::LogCapture log;
  follow->CameraName = "No Camera";
  follow->TargetPath = "nowhere";
  const Vector3 before = camera->Position();
  rig->SetActive(true);
  Frames(3);
  EXPECT_EQ(camera->Position(), before);
  // Three frames ran but each missing name is logged once, the target before the camera.
  ASSERT_THAT(log.errors, SizeIs(2));
  EXPECT_THAT(log.errors[0], HasSubstr("nowhere"));
  EXPECT_THAT(log.errors[1], HasSubstr("No Camera"));
}

}  // namespace
}  // namespace tobbel
