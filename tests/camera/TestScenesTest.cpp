// The two test scenes: the hero's walk between fixed places on the movement events, and the
// camera test's timings of one frame's capture and encoding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/FrameStages.h"
#include "app/MoveEvents.h"
#include "camera/Camcamtest.h"
#include "camera/TestForActoin.h"
#include "main/MainScene.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "platform/tween/TrackEntry.h"
#include "support/EngineFixture.h"
#include "support/GameComponents.h"
#include "support/LogCapture.h"
#include "support/MoveLog.h"

namespace tobbel {
namespace {

// Drives both scenes headlessly through an engine fixture, stepping frames or seconds and then
// reading node positions, animation names, text values or captured logs. The walk tests build the
// shipped scene once per test in the fixture and feed it moves through Push, which runs a frame
// before anything is checked. The area and camera tests set up their own engine, since they need a
// different configuration or a camera service attached before the first frame.
class ActionTestSceneTest : public ::testing::Test {
 protected:
  // The resource root and the component types are set before Build, and one frame runs before the
  // lookups. The check is an EXPECT because ASSERT returns from the function, which a constructor
  // does not allow.
  ActionTestSceneTest() {
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    test::RegisterGameComponents();
    EXPECT_TRUE(MainScene::Build(fx.engine.GetScene(), "Scenes/ActionTest"));
    fx.Frames(1);
    scene = fx.engine.GetScene().Find("ActionTest")->GetComponent<TestForActoin>();
    player = fx.engine.GetScene().Find("Player");
  }
  [[nodiscard]] float X() const { return player->LocalPosition().x; }
  // Reads track 0 and gives an empty string when nothing plays there, so a comparison fails
  // instead of dereferencing null.
  [[nodiscard]] std::string Animation() const {
    const TrackEntry* entry = scene->PlayerAni->GetCurrent(0);
    return entry != nullptr ? entry->Name() : "";
  }
  // The sign of the x scale is the direction: negative faces left.
  [[nodiscard]] float Facing() const { return scene->PlayerAni->GetNode().LocalScale().x; }
  // A move from the keys, read late in the next frame.
  void Push(Move move) {
    test::PushMove(move);
    fx.Frames(1);
  }

  // Declared before the engine so that it is built first and destroyed last.
  test::LogCapture logs;
  test::EngineFixture fx;
  // Both pointers are borrowed from the engine's scene and are valid only while fx lives.
  TestForActoin* scene = nullptr;
  Node* player = nullptr;
};

TEST_F(ActionTestSceneTest, TheHeroStartsInTheMiddleAndWalksToTheNextPlace) {
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->PosIndex, 1);
  EXPECT_FLOAT_EQ(X(), scene->PosList[1].x);
  Push(Move::Left);
  EXPECT_EQ(Animation(), "vimo_02_go");
  EXPECT_LT(Facing(), 0.0F);
  // The extra 0.05 s carries the clock past the end of the walk, so the idle animation is back.
  fx.Seconds(TestForActoin::kMoveSeconds + 0.05);
  EXPECT_FLOAT_EQ(X(), scene->PosList[0].x);
  EXPECT_EQ(Animation(), "vimo_01_idle");
}

TEST_F(ActionTestSceneTest, NoStepBeyondTheEnds) {
  Push(Move::Left);
  fx.Seconds(1.0);
  Push(Move::Left);
  EXPECT_EQ(scene->PosIndex, 0);
  EXPECT_EQ(Animation(), "vimo_01_idle") << "no walk at the left end";
  // Two steps from place 0 reach place 2; the second is pushed one frame after the first, without
  // waiting for that walk to end.
  Push(Move::Right);
  Push(Move::Right);
  fx.Seconds(1.0);
  Push(Move::Right);
  EXPECT_EQ(scene->PosIndex, 2);
  EXPECT_EQ(Animation(), "vimo_01_idle") << "no walk at the right end";
  EXPECT_FLOAT_EQ(X(), scene->PosList[2].x);
}

TEST_F(ActionTestSceneTest, ASecondMoveDuringAWalkStartsFromWhereTheHeroIs) {
  Push(Move::Right);
  fx.Seconds(0.25);
  const float midway = X();
  EXPECT_GT(midway, scene->PosList[1].x);
  EXPECT_LT(midway, scene->PosList[2].x);
  // The index goes from 2 back to 1 at once, while the position still has to travel there.
  Push(Move::Left);
  EXPECT_EQ(scene->PosIndex, 1);
  fx.Frames(1);
  EXPECT_LT(X(), midway) << "turned back from where it was";
  EXPECT_GT(X(), scene->PosList[1].x);
  fx.Seconds(TestForActoin::kMoveSeconds);
  EXPECT_FLOAT_EQ(X(), scene->PosList[1].x);
}

TEST_F(ActionTestSceneTest, TheCameraToHeroLineSaysNoneYetThenFollowsTheMeasuredFrames) {
  // A hand-driven clock, captured by reference, so the measured times are exact and do not depend
  // on the machine.
  double now = 10.0;
  FrameStages stages([&] { return now; });
  scene->ReadStages(stages);
  // Only the two waits advance the clock, so a frame's total is their sum: 0.080 + 0.005 gives 85
  // ms.
  const auto frame = [&](double replyAfter, double heroAfter) {
    stages.Begin(0.0);
    stages.Mark(FrameStages::Encoded);
    stages.Mark(FrameStages::Sent);
    now += replyAfter;
    stages.Mark(FrameStages::Replied);
    stages.Mark(FrameStages::Handled);
    now += heroAfter;
    stages.Mark(FrameStages::Hero);
  };
  fx.Frames(1);
  ASSERT_TRUE(scene->CameraToHero);
  EXPECT_EQ(scene->CameraToHero->Value(), "camera to hero: not measured yet");
  frame(0.080, 0.005);
  fx.Frames(1);
  EXPECT_EQ(scene->CameraToHero->Value(), "camera to hero: 85 ms");
  // Repeated kRecent times so that the earlier 85 ms frame no longer affects the line, which then
  // reads 150 + 10 = 160 ms.
  for (std::size_t i = 0; i < FrameStages::kRecent; ++i)
    frame(0.150, 0.010);
  fx.Frames(1);
  EXPECT_EQ(scene->CameraToHero->Value(), "camera to hero: 160 ms (slow)");
}

TEST(TestForActoinAreaTest, AreaModeTakesThePlaceFromThePayloadAndIgnoresNone) {
  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  test::RegisterGameComponents();
  test::EngineFixture fx;
  Node* player = fx.Add("Player");
  auto* scene = fx.Add("Scene")->AddComponent<TestForActoin>();
  // No PlayerAni is given here, so the facing is checked on the player node itself.
  scene->Configure(
      {{"PosList", {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}}, {"Player", "Player"}, {"IsArea", true}});
  fx.Frames(1);
  EventRegister::Dispatch(MoveEvents::AreaName());  // the debug panel's, without a place
  test::PushMove(Move::Left);                       // not read in area mode
  fx.Frames(1);
  EXPECT_EQ(scene->PosIndex, 1);
  EventData area(MoveEvents::AreaName());
  // The payload is an index into PosList, so 0 is the place at x = -1. The new index is checked
  // right after the dispatch, with no frame between.
  area.Data = 0;
  EventRegister::Dispatch(area);
  EXPECT_EQ(scene->PosIndex, 0);
  EXPECT_LT(player->LocalScale().x, 0.0F) << "faces left, the way it goes";
  fx.Seconds(0.6);
  EXPECT_FLOAT_EQ(player->LocalPosition().x, -1.0F);
}

TEST(CamcamtestTest, EveryFrameIsReadCopiedAndEncodedWithTheTimesLogged) {
  test::LogCapture logs;
  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  test::RegisterGameComponents();
  test::EngineFixture fx;
  CameraService service;
  service.SetSource(std::make_unique<SyntheticCameraSource>());
  fx.engine.Services().Add(&service);
  ASSERT_TRUE(MainScene::Build(fx.engine.GetScene(), "Scenes/CameraTest"));
  auto* test = fx.engine.GetScene().FindPath("Canvas/CameraTest")->GetComponent<Camcamtest>();
  // Set before the first frame, so the camera can open as soon as the scene runs.
  test->SetService(service);
  fx.Frames(2);
  ASSERT_TRUE(test->webCamTexture) << "opened at once";
  fx.Seconds(1.5);
  const auto count = [&](const char* prefix) {
    return std::count_if(logs.debug.begin(), logs.debug.end(),
                         [&](const std::string& l) { return l.starts_with(prefix); });
  };
  // More than 60 in about 1.5 s means over 40 captures a second.
  EXPECT_GT(count("---------- GetPixels32: "), 60);
  // Equal counts show that no captured frame went without encoding.
  EXPECT_EQ(count("---------- GetPixels32: "), count("------------------ EncodeToJPG: "));
  EXPECT_EQ(count("webCamTexture："), 1);
  // Four elements for each pixel: 640 x 480 x 4 = 1,228,800.
  EXPECT_EQ(test->CamTexture2D.size(), 640U * 480U * 4U);
  EXPECT_TRUE(test->sendImgRateTxt->Value().starts_with("Rate: "));
  // The service is a local declared after fx and so is destroyed first; the engine must let go of
  // its pointer before that.
  fx.engine.Services().Remove(&service);
}

}  // namespace
}  // namespace tobbel
