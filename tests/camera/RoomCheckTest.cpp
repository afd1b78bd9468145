// The room check over the link: the service's findings while the game finds and locks go on the
// bottom tip line and into the voice, at most once every few seconds; a clear room brings back
// the tip they covered, and a lock takes them down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "body/RoomTips.h"
#include "camera/CameraPeer.h"
#include "camera/CameraScene.h"

namespace tobbel {
namespace {

using test::Box;

class RoomCheckTest : public ::testing::Test {
 protected:
  RoomCheckTest() {
    scene.Show();
    scene.fx.Frames(1);
    EXPECT_TRUE(peer.Connect(scene));
    EventData lock(ENUM_EVENT::RECOGNITION_STATE_CHANGE);
    lock.Data = static_cast<int>(BodyPhase::Lock);
    EventRegister::Dispatch(lock);
  }
  // One room check from the service, handled by the game.
  void Room(RoomProblem problem) {
    peer.Reply(CodeOf(ProtocolEnum::SC_ROOM_CHECK), RoomCheckReply{problem}.Values());
    ASSERT_TRUE(scene.UntilQueued(1));
    scene.fx.Frames(1);
  }
  [[nodiscard]] long Said(std::string_view voice) const {
    const std::vector<std::string> sounds = scene.Sounds();
    return std::count(sounds.begin(), sounds.end(), std::string(voice));
  }
  static std::string TipOf(RoomProblem p) { return std::string(RoomTips::LineOf(p)->text); }
  static std::string VoiceOf(RoomProblem p) { return std::string(RoomTips::LineOf(p)->voice); }

  test::CameraScene scene;
  test::CameraPeer peer{"127.22.7.1"};
};

TEST_F(RoomCheckTest, FindingsAreShownAndSpokenAtMostOnceEveryFewSeconds) {
  ASSERT_EQ(scene.Tip(), CameraControl::kTipWave);
  Room(RoomProblem::TooDark);
  EXPECT_EQ(scene.Tip(), TipOf(RoomProblem::TooDark));
  EXPECT_EQ(Said(VoiceOf(RoomProblem::TooDark)), 1);
  // The service says it with every picture, and then another finding: nothing new is said
  // within the few seconds.
  for (int i = 0; i < 20; ++i) {
    Room(RoomProblem::TooDark);
    scene.fx.Seconds(0.1);
  }
  Room(RoomProblem::TooClose);
  EXPECT_EQ(scene.Tip(), TipOf(RoomProblem::TooDark));
  EXPECT_EQ(Said(VoiceOf(RoomProblem::TooDark)), 1);
  EXPECT_EQ(Said(VoiceOf(RoomProblem::TooClose)), 0);
  scene.fx.Seconds(RoomTips::kEverySeconds - 2.0 + 0.05);
  Room(RoomProblem::TooClose);
  EXPECT_EQ(scene.Tip(), TipOf(RoomProblem::TooClose));
  EXPECT_EQ(Said(VoiceOf(RoomProblem::TooClose)), 1);
  // The room is clear: the wave's tip is back.
  Room(RoomProblem::Clear);
  EXPECT_EQ(scene.Tip(), CameraControl::kTipWave);
  EXPECT_EQ(Said(VoiceOf(RoomProblem::TooDark)) + Said(VoiceOf(RoomProblem::TooClose)), 2);
}

TEST_F(RoomCheckTest, TheLockTakesTheTipDownAndFindingsInPlayAreNotSaid) {
  Room(RoomProblem::SeveralWaving);
  ASSERT_EQ(scene.Tip(), TipOf(RoomProblem::SeveralWaving));
  peer.Reply(104, {1, SocketValue::Records{Box(0.4F, 0.1F, 0.6F, 0.9F)}});
  ASSERT_TRUE(scene.AfterReply([&] { return scene.Body().Phase() == BodyPhase::Locked; }));
  EXPECT_EQ(scene.Tip(), CameraControl::kTipWave);
  scene.fx.Seconds(PlayerBody::kLockShowSeconds + 0.1);
  ASSERT_EQ(scene.Body().Phase(), BodyPhase::Action);
  scene.fx.Seconds(RoomTips::kEverySeconds);
  Room(RoomProblem::NoOne);
  EXPECT_EQ(scene.Tip(), "");
  EXPECT_EQ(Said(VoiceOf(RoomProblem::NoOne)), 0);
}

// A service that never sends the room check: the lock phase's tip stays, no room voice is heard.
TEST(RoomCheckOlderServiceTest, WithoutRoomChecksTheTipsAreAsBefore) {
  test::CameraScene scene;
  test::CameraPeer peer("127.22.7.2");
  scene.Show();
  scene.fx.Frames(1);
  ASSERT_TRUE(peer.Connect(scene));
  EventData lock(ENUM_EVENT::RECOGNITION_STATE_CHANGE);
  lock.Data = static_cast<int>(BodyPhase::Lock);
  EventRegister::Dispatch(lock);
  for (int i = 0; i < 10; ++i) {
    peer.Reply(104, {0, SocketValue::Records{}});
    ASSERT_TRUE(scene.UntilQueued(1));
    scene.fx.Seconds(1.0);
  }
  EXPECT_EQ(scene.Tip(), CameraControl::kTipWave);
  for (const std::string& s : scene.Sounds())
    EXPECT_FALSE(s.starts_with("yy_room")) << s;
}

}  // namespace
}  // namespace tobbel
