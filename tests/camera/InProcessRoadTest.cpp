// The whole road in process: the main scene on the synthetic camera, the stand-in recognition
// service on a loopback address of its own finding, locking and then reporting a step and jumps.
// The level starts at the lock, the hero starts in the column of the child's box, and the actions
// move it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "app/ENUM_EVENT.h"
#include "body/PlayerBody.h"
#include "camera/CameraControl.h"
#include "flow/Launcher.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PersistentStore.h"
#include "recognition/SocketManager.h"
#include "recognition/TestPeer.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/MainSceneRun.h"
#include "support/MoveLog.h"
#include "support/StandInService.h"

namespace tobbel {
namespace {

TEST(InProcessRoad, TheLockStartsTheLevelInTheChildsColumnAndActionsMoveTheHero) {
  test::LogCapture logs;
  // A child in the right third of the picture; once locked: a step, then jumps. The camera sends
  // at most 30 pictures a second, so one action every 200 action frames comes after the opening
  // flight (6 s, moves refused) however fast the service answers.
  test::StandInService service({"--auto", "--box", "0.70,0.15,0.90,0.95", "--lock-after", "3",
                                "--actions", "20001,20003,20003", "--action-every", "200"});
  ASSERT_GT(service.Port(), 0);
  test::MainSceneRun run("tobbel-whole-road");
  {
    PersistentStore consent(run.DataDir());
    consent.SetInt(StartFlow::kPrivacyKey, 1);
    ASSERT_TRUE(consent.Save());
  }
  run.Launch([](Engine& engine) {
    CameraService::Shared().SetSource(std::make_unique<SyntheticCameraSource>());
    engine.Services().Add(&CameraService::Shared());
    engine.Services().Add(&HttpClient::Shared());
  });
  ASSERT_TRUE(run.Launched());
  Node* launcher = run.GetEngine().GetScene().Find("Launcher");
  // Nothing starts a level at launch: the level waits for the lock.
  StartFlow::Settings start;
  start.port = test::TestPeer::RefusedPort();  // the version check fails: the fallback address
  start.fallback = test::StandInService::kNobody;
  launcher->GetComponent<Launcher>()->SetStartSettings(start);

  test::EventLog events{{ENUM_EVENT::CAMERA_OK, ENUM_EVENT::RECOGNITION_STATE_CHANGE,
                         ENUM_EVENT::RECOGNITION_RESULT, ENUM_EVENT::VIEW_INFO_SHOW,
                         ENUM_EVENT::PLAYER_BIND_POS}};
  test::MoveLog moveLog;
  StageManager& stage = test::MainSceneRun::Stage();
  bool redirected = false;
  int startRow = -2;
  int startSide = -2;
  std::vector<std::string> moves;  // what the hero did, as the stage saw it
  const auto realEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const bool done = run.Until(
      [&] {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        // The fallback connects to 10080; the service listens on a port of its own.
        if (!redirected && !SocketManager::Ins().Address().empty()) {
          SocketManager::Ins().ConnectSocket(test::StandInService::kHost, service.Port());
          redirected = true;
        }
        if (stage.Level() != nullptr && startRow == -2) {
          startRow = stage.Row();
          startSide = stage.Side();
        }
        if (startRow != -2) {
          const std::string now = std::to_string(stage.Row()) + "," + std::to_string(stage.Side());
          if (moves.empty() || moves.back() != now) moves.push_back(now);
        }
        return std::chrono::steady_clock::now() > realEnd || (startRow != -2 && stage.Row() >= 1);
      },
      120.0);
  ASSERT_TRUE(done) << ::testing::PrintToString(events.Names()) << ::testing::PrintToString(moves);
  EXPECT_GE(events.Named(ENUM_EVENT::CAMERA_OK).size(), 1U);

  // Found, asked to wave, locked: one level start, at the lock, with the child's column.
  const std::vector<std::string> names = events.Names();
  const auto at = [&](std::string_view n) {
    return std::find(names.begin(), names.end(), n) - names.begin();
  };
  ASSERT_EQ(events.Named(ENUM_EVENT::VIEW_INFO_SHOW).size(), 1U);
  EXPECT_LT(at(ENUM_EVENT::CAMERA_OK), at(ENUM_EVENT::RECOGNITION_STATE_CHANGE));
  EXPECT_LT(at(ENUM_EVENT::RECOGNITION_STATE_CHANGE), at(ENUM_EVENT::VIEW_INFO_SHOW));
  const std::vector<test::SeenEvent> side = events.Named(ENUM_EVENT::PLAYER_BIND_POS);
  ASSERT_EQ(side.size(), 1U);
  EXPECT_EQ(side[0].data, -1) << "the right third of the picture";
  EXPECT_EQ(startRow, -1);
  EXPECT_EQ(startSide, -1) << "the hero stands in the child's column";
  EXPECT_EQ(PlayerBody::Shared().Phase(), BodyPhase::Action);

  // 20001 from a front camera is a step right; then the jumps. On the ground row the step
  // takes the hero from column -1 to 0, and each jump one row up.
  EXPECT_FALSE(moveLog.Named(ENUM_EVENT::ACTION_RIGHT).empty());
  EXPECT_FALSE(moveLog.Named(ENUM_EVENT::ACTION_UP).empty());
  ASSERT_GE(moves.size(), 3U) << ::testing::PrintToString(moves);
  EXPECT_EQ(moves[0], "-1,-1");
  EXPECT_EQ(moves[1], "-1,0") << ::testing::PrintToString(moves);
  EXPECT_EQ(moves[2], "0,0") << ::testing::PrintToString(moves);

  run.Quit();
  CameraService::Shared().SetSource(nullptr);
}

}  // namespace
}  // namespace tobbel
