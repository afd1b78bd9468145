// The loading screen and the guide clip between the privacy gate and the lock: the camera's
// first picture against the minimum time, and the guide's close at the end of a pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "platform/frame/VideoPlayer.h"
#include "platform/scene/Text.h"
#include "screens/SGuideVideo.h"
#include "screens/SViewLoading.h"
#include "screens/ViewTipsBottom.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/RoadScene.h"

namespace tobbel {
namespace {

// Runs the start flow in a test scene up to the loading screen, then sends the camera and
// recognition events by hand and steps the clock. The fixture notes the moment the screen opened,
// and the tests count their seconds from there. What the guide did is read from outside: whether
// its clip plays, the tip at the bottom, the state-change event and the log records still in the
// queue. The ends of passes are worked out from kClip, so it has to match the real clip.
constexpr double kClip = 4.0;  // the shipped guide clip's length

class LoadingGuideTest : public ::testing::Test {
 protected:
  LoadingGuideTest() {
    // The stored consent takes the flow past the privacy gate, so it is set, with the version
    // reply, before Until runs the frames.
    PersistentStore::Shared().SetInt("privacy", 1);
    road.versionServer.Respond(StartFlow::kVersionPath, 200,
                               R"({"updateCode":"10000","ipAddress":"10.1.2.3"})");
    EXPECT_TRUE(road.Until([&] { return road.Active("Canvas/ViewLoading"); }));
    opened = road.fx.engine.Time().Time();
    // Held back again, so the test reads the guide's records from the queue.
    DataLogManagerForCore::Ins().IsLock(true);
    guide = road.Find("Canvas/ViewGuideVideo")->GetComponent<SGuideVideo>();
  }
  [[nodiscard]] double Since() { return road.fx.engine.Time().Time() - opened; }
  static void Post(std::string_view name, int value) {
    EventData e(name);
    e.Data = value;
    EventRegister::Dispatch(e);
  }
  // A guide or clip that is null counts as not playing. The pointer does not notice when the
  // guide's node is removed, so ask only while the guide is still in the scene.
  [[nodiscard]] bool Playing() const {
    return guide != nullptr && guide->Clip() != nullptr && guide->Clip()->IsPlaying();
  }
  [[nodiscard]] std::string Tip() {
    const ViewTipsBottom* tips = road.screens->TipsBottom();
    return tips != nullptr && tips->GetNode().ActiveSelf() ? tips->Label()->Value() : "";
  }
  // Gives the third parameter of the queued login-video records, in queue order. The size is
  // checked first, as reading para[2] of a shorter record would run past its end.
  [[nodiscard]] static std::vector<std::string> LoginVideoInfo() {
    std::vector<std::string> out;
    for (const auto& task : DataLogManagerForCore::Ins().ListTask) {
      if (task.para.size() > 2 && task.para[0].Text() == "LOGE_LOGIN_VIDEO")
        out.push_back(task.para[2].Text());
    }
    return out;
  }

  // Declared before road, so it is built first and outlives it.
  test::LogCapture logs;
  test::RoadScene road;
  test::EventLog events{{ENUM_EVENT::RECOGNITION_STATE_CHANGE}};
  double opened = 0.0;
  SGuideVideo* guide = nullptr;
};

TEST_F(LoadingGuideTest, OpeningSwitchesOnTheGuideAndTheCameraAndFillsTheBar) {
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->GetNode().ActiveSelf());
  EXPECT_TRUE(road.camera->ActiveSelf());
  // The bar keeps moving while the camera is still in its start wait, and is nearly full when
  // the camera's first picture is due.
  const Node* line = road.Find("Canvas/ViewLoading/bar/line");
  float last = line->LocalScale().x;
  for (int second = 1; second <= 5; ++second) {
    road.fx.Seconds(1.0);
    EXPECT_GT(line->LocalScale().x, last + 0.01F) << "still at " << second << " s";
    last = line->LocalScale().x;
  }
  // Five steps of 1 s and this one make 5.6 s since opening; the bar then stands at 0.99, short of
  // full.
  road.fx.Seconds(0.6);
  EXPECT_NEAR(line->LocalScale().x, 0.99F, 1e-4F);
  EXPECT_FALSE(Playing()) << "no camera picture yet";
  road.fx.Seconds(5.0);
  EXPECT_TRUE(road.Active("Canvas/ViewLoading")) << "without a picture it keeps waiting";
}

TEST_F(LoadingGuideTest, ACameraPictureBeforeTheMinimumStartsTheGuideAtTheMinimum) {
  road.fx.Seconds(0.5);
  EventRegister::Dispatch(ENUM_EVENT::CAMERA_OK);
  // Stops at the first frame in which the clip plays, so Since() is the start time to within two
  // frames of 1/60 s.
  road.Until([&] { return Playing(); });
  EXPECT_NEAR(Since(), SViewLoading::kMinSeconds, 2.0 / 60.0);
  EXPECT_EQ(Tip(), SGuideVideo::kTipStand);
  road.Frame();
  EXPECT_EQ(road.Find("Canvas/ViewLoading"), nullptr);
}

TEST_F(LoadingGuideTest, ACameraPictureAfterTheMinimumStartsTheGuideAtOnce) {
  road.fx.Seconds(2.0);
  EXPECT_FALSE(Playing());
  EventRegister::Dispatch(ENUM_EVENT::CAMERA_OK);
  // No frame runs in between: past the minimum, the clip starts inside the dispatch itself.
  EXPECT_TRUE(Playing());
}

TEST_F(LoadingGuideTest, AResultDuringLoadingClosesTheGuideAtTheEndOfItsFirstPassWithZero) {
  Post(ENUM_EVENT::RECOGNITION_RESULT, 1);
  road.fx.Seconds(0.5);
  EventRegister::Dispatch(ENUM_EVENT::CAMERA_OK);
  // 0.5 + 0.7 + 4.0 - 0.1 puts the clock at 5.1 s, just before the pass ends; the 0.2 s below take
  // it to 5.3 s, just after. This holds only while kMinSeconds is about 1.2.
  road.fx.Seconds(0.7 + kClip - 0.1);
  EXPECT_TRUE(events.seen.empty()) << "the first pass is not over";
  EXPECT_NE(road.Find("Canvas/ViewGuideVideo"), nullptr);
  road.fx.Seconds(0.2);
  ASSERT_EQ(events.seen.size(), 1U);
  EXPECT_EQ(events.seen[0].data, 2);
  EXPECT_NEAR(events.seen[0].time - opened, SViewLoading::kMinSeconds + kClip, 2.0 / 60.0);
  EXPECT_THAT(LoginVideoInfo(), ::testing::ElementsAre("0"));
  EXPECT_EQ(Tip(), SGuideVideo::kTipWave);
  road.Frame();
  EXPECT_EQ(road.Find("Canvas/ViewGuideVideo"), nullptr);
}

TEST_F(LoadingGuideTest, AResultAfterAPassClosesAtOnceWithTheSecondsSinceThatPass) {
  EventRegister::Dispatch(ENUM_EVENT::CAMERA_OK);
  // The pass ends kClip after the minimum, so the result comes 1.5 s later, and that is the number
  // the record must carry.
  road.fx.Seconds(SViewLoading::kMinSeconds + kClip + 1.5);
  EXPECT_TRUE(events.seen.empty());
  EXPECT_TRUE(Playing()) << "the clip goes on between passes";
  Post(ENUM_EVENT::RECOGNITION_RESULT, 1);
  ASSERT_EQ(events.seen.size(), 1U);
  const std::vector<std::string> info = LoginVideoInfo();
  ASSERT_EQ(info.size(), 1U);
  EXPECT_NEAR(std::stod(info[0]), 1.5, 2.0 / 60.0);
}

TEST_F(LoadingGuideTest, ASecondResultHasNoEffect) {
  EventRegister::Dispatch(ENUM_EVENT::CAMERA_OK);
  road.fx.Seconds(SViewLoading::kMinSeconds + 0.5);
  Post(ENUM_EVENT::RECOGNITION_RESULT, 1);
  Post(ENUM_EVENT::RECOGNITION_RESULT, 2);
  EXPECT_TRUE(events.seen.empty()) << "still waits for the end of the pass";
  // The clip was 0.5 s in, so this ends 0.5 s after the first pass. The third result then gets
  // another whole clip length in which a second close would show.
  road.fx.Seconds(kClip);
  EXPECT_EQ(events.seen.size(), 1U);
  Post(ENUM_EVENT::RECOGNITION_RESULT, 2);
  road.fx.Seconds(kClip);
  EXPECT_EQ(events.seen.size(), 1U);
  EXPECT_EQ(LoginVideoInfo().size(), 1U);
}

}  // namespace
}  // namespace tobbel
