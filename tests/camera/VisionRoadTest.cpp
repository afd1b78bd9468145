// The whole road in process on made footage: the picture folder as the camera, the stand-in
// service looking at the pictures. The child walks in, waves and is locked, the level starts,
// and the child's steps and jump move the hero the way the mirrored preview shows the child.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ENUM_EVENT.h"
#include "body/PlayerBody.h"
#include "support/EventLog.h"
#include "support/MoveLog.h"
#include "support/VisionRoad.h"

namespace tobbel {
namespace {

TEST(VisionRoadTest, TheWavingChildIsLockedAndTheFootagesMovesMoveTheHero) {
  // The moves come after the lock's second and the opening flight (6 s), when the stage takes
  // them; the child stands in the middle third, so the hero starts in column 0.
  test::VisionRoad road("tobbel-vision-road",
                        "3.5 wave\n13.0 right\n15.0 left\n17.0 jump\n19.0 squat\n",
                        test::VisionRoad::Clock::Lockstep);
  ASSERT_EQ(road.Error(), "");
  test::EventLog events{{ENUM_EVENT::RECOGNITION_RESULT, ENUM_EVENT::PLAYER_BIND_POS}};
  test::MoveLog moves;
  StageManager& stage = test::MainSceneRun::Stage();
  std::vector<std::string> places;  // the hero's row,column whenever it changes
  const bool done = road.Until(
      [&] {
        if (stage.Level() != nullptr) {
          const std::string now = std::to_string(stage.Row()) + "," + std::to_string(stage.Side());
          if (places.empty() || places.back() != now) places.push_back(now);
        }
        return !moves.Named(ENUM_EVENT::ACTION_DOWN).empty();
      },
      60.0);
  ASSERT_TRUE(done) << road.Error() << ::testing::PrintToString(moves.Names())
                    << ::testing::PrintToString(places);

  CameraControl* camera = road.Camera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(PlayerBody::Shared().Phase(), BodyPhase::Action) << "the child is locked";
  const std::vector<test::SeenEvent> side = events.Named(ENUM_EVENT::PLAYER_BIND_POS);
  ASSERT_EQ(side.size(), 1U) << "one level start, at the lock";
  EXPECT_EQ(side[0].data, 0) << "the middle third of the picture";

  // One action per move, in the script's order, each after its move's first picture: the
  // child's right is the hero's right.
  EXPECT_THAT(moves.Names(),
              ::testing::ElementsAre(ENUM_EVENT::ACTION_RIGHT, ENUM_EVENT::ACTION_LEFT,
                                     ENUM_EVENT::ACTION_UP, ENUM_EVENT::ACTION_DOWN));
  const std::vector<test::VisionRoad::Move>& truth = road.Truth();
  ASSERT_EQ(truth.size(), 5U);
  const std::vector<std::string_view> kinds{ENUM_EVENT::ACTION_RIGHT, ENUM_EVENT::ACTION_LEFT,
                                            ENUM_EVENT::ACTION_UP, ENUM_EVENT::ACTION_DOWN};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::vector<test::SeenEvent> seen = moves.Named(kinds[i]);
    ASSERT_EQ(seen.size(), 1U) << kinds[i];
    EXPECT_GE(seen[0].time, road.DueTime(truth[i + 1].seconds)) << truth[i + 1].move;
  }

  // On the ground row: a step right, back, then one row up; the squat moves nothing.
  EXPECT_THAT(places, ::testing::ElementsAre("-1,0", "-1,1", "-1,0", "0,0"));
}

}  // namespace
}  // namespace tobbel
