// The camera view: the permission flow, the camera routine and device choice, the capture and
// send step with its flow control, the phases and the preview's size per phase, against a real
// TCP peer on a loopback address of its own where frames must leave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/EventRegister.h"
#include "camera/CameraDeviceWait.h"
#include "camera/CameraPeer.h"
#include "camera/CameraScene.h"
#include "camera/Recognition.h"
#include "platform/camera/CameraTexture.h"
#include "platform/camera/ImageFolderSource.h"
#include "platform/camera/JpegEncoder.h"
#include "platform/camera/PictureDecoder.h"
#include "platform/scene/RawImage.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using test::CameraPeer;
using test::CameraScene;
using test::PlannedCameraSource;

// The tests read the camera's state straight after a Post, so they count on the handlers having
// run by the time Dispatch returns.
void Post(std::string_view name, int value) {
  EventData e(name);
  e.Data = value;
  EventRegister::Dispatch(e);
}

// The cast is unchecked and holds only for a scene built with its default source. Replacing the
// source through scene.service does not update scene.source, so this must not be used after that.
PlannedCameraSource* Planned(CameraScene& scene) {
  return static_cast<PlannedCameraSource*>(scene.source);
}

// One row of the permission table. Sounds and usage events are compared as whole lists, while the
// log lines are picked out of everything the scene logs.
struct PermissionCase {
  const char* name;
  std::vector<CameraPermission> answers;  // the check, then the request's answer
  std::vector<std::string> lines;         // after "申请摄像头权限"
  std::vector<std::string> sounds;
  std::vector<std::string> usage;
  bool opens;
};

TEST(CameraControlPermissionTest, EachOutcomeHasItsLinesSoundsAndUsageEvents) {
  const std::vector<PermissionCase> cases = {
      {"held", {CameraPermission::Granted}, {"已有权限"}, {}, {}, true},
      {"granted",
       {CameraPermission::Denied, CameraPermission::Granted},
       {"未获得读取摄像头权限", "同意权限"},
       {"yx_click"},
       {"LOGE_CAMERA_PERMISION open", "LOGE_CAMERA_PERMISION agree"},
       true},
      {"denied",
       {CameraPermission::Denied, CameraPermission::Denied},
       {"未获得读取摄像头权限", "拒绝"},
       {"yx_click"},
       {"LOGE_CAMERA_PERMISION open"},
       false},
      {"denied for good",
       {CameraPermission::Denied, CameraPermission::DeniedForGood},
       {"未获得读取摄像头权限", "别问了，很烦"},
       {"yx_click"},
       {"LOGE_CAMERA_PERMISION open"},
       false},
  };
  for (const PermissionCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture logs;
    // A new scene for each case starts with an empty usage log, no recorded sounds and an open
    // count of zero, so the exact comparisons below see this case alone.
    CameraScene scene;
    Planned(scene)->answers.assign(c.answers.begin(), c.answers.end());
    scene.Show();
    // Runs a second past the start wait, so that a camera allowed to open has done so and a closed
    // one is closed because of the refusal, not because it is too early.
    scene.fx.Seconds(CameraControl::kStartWait + 1.0);
    std::vector<std::string> lines;
    bool asked = false;
    // Wanted texts count only from the request line onwards and are collected in the order they
    // were logged. The comparison therefore also catches a wrong order or a line logged twice.
    for (const std::string& l : logs.debug) {
      if (l.find("申请摄像头权限") != std::string::npos) asked = true;
      for (const std::string& want : c.lines)
        if (asked && l.find(want) != std::string::npos) lines.push_back(want);
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(scene.Sounds(), c.sounds);
    EXPECT_EQ(CameraScene::UsageEvents(), c.usage);
    EXPECT_EQ(scene.Camera().webCamTexture != nullptr, c.opens);
    EXPECT_EQ(Planned(scene)->opened, c.opens ? 1 : 0);
  }
}

TEST(CameraControlPermissionTest, AfterARefusalShowingTheViewAgainAsksAgain) {
  CameraScene scene;
  // The first showing uses up two answers, one for the check and one for the request, both
  // refusals. The second showing is denied at its check and granted at its request.
  Planned(scene)->answers = {CameraPermission::Denied, CameraPermission::Denied,
                             CameraPermission::Denied, CameraPermission::Granted};
  scene.Show();
  scene.fx.Seconds(1.0);
  EXPECT_FALSE(scene.Camera().webCamTexture);
  scene.view->SetActive(false);
  scene.fx.Frames(1);
  scene.view->SetActive(true);
  scene.fx.Seconds(CameraControl::kStartWait + 0.5);
  EXPECT_TRUE(scene.Camera().webCamTexture) << "the second request was granted";
}

TEST(CameraControlRoutineTest, TheCameraOpensFiveSecondsAfterTheViewIsShown) {
  CameraScene scene;
  scene.Show();
  // The two waits end 0.1 s before and 0.1 s after the start wait, so an early and a late opening
  // both fail.
  scene.fx.Seconds(CameraControl::kStartWait - 0.1);
  EXPECT_FALSE(scene.Camera().webCamTexture);
  scene.fx.Seconds(0.2);
  ASSERT_TRUE(scene.Camera().webCamTexture);
  EXPECT_TRUE(scene.Camera().webCamTexture->IsPlaying());
  EXPECT_EQ(Planned(scene)->openedName, "") << "the platform's default camera";
}

TEST(CameraControlRoutineTest, NoDeviceAfterThirtyTriesLeavesTheCameraClosed) {
  test::LogCapture logs;
  CameraScene scene;
  Planned(scene)->devices.clear();
  scene.Show();
  // With a five-second start and thirty tries a second apart, this stops at 34.5 s, before the
  // routine gives up. The next second takes it to 35.5 s, when the line must be there.
  scene.fx.Seconds(CameraControl::kStartWait + CameraDeviceWait::kTries - 0.5);
  EXPECT_THAT(logs.debug, Not(Contains("没有摄像头设备，请检查")));
  scene.fx.Seconds(1.0);
  EXPECT_THAT(logs.debug, Contains("没有摄像头设备，请检查"));
  EXPECT_FALSE(scene.Camera().webCamTexture);
  test::EventLog ok{{ENUM_EVENT::CAMERA_OK}};
  // A device that turns up after the last try must stay unnoticed. Five seconds would be enough
  // for several more looks if the routine were still running.
  Planned(scene)->devices = {{"late", true}};
  scene.fx.Seconds(5.0);
  EXPECT_FALSE(scene.Camera().webCamTexture) << "the routine has ended";
  EXPECT_TRUE(ok.seen.empty());
}

TEST(CameraControlRoutineTest, ADeviceThatAppearsWhileLookingIsTaken) {
  CameraScene scene;
  Planned(scene)->devices.clear();
  scene.Show();
  scene.fx.Seconds(CameraControl::kStartWait + 10.0);
  EXPECT_FALSE(scene.Camera().webCamTexture);
  Planned(scene)->devices = {{"usb", false}};
  // The looks are at most a second apart, so 1.1 s is sure to contain one.
  scene.fx.Seconds(1.1);
  EXPECT_TRUE(scene.Camera().webCamTexture);
}

// A later device that does not face the front replaces an earlier one, and index 0 is the answer
// when there is none. For back1, front, back2 the choice is 2; for front1, front2 it is 0.
TEST(CameraControlRoutineTest, TheLastDeviceNotFacingTheFrontIsChosen) {
  struct Case {
    std::vector<CameraDevice> devices;
    std::size_t chosen;
  };
  const std::vector<Case> cases = {
      {{{"back", false}, {"front", true}}, 0},
      {{{"front", true}, {"back", false}}, 1},
      {{{"front1", true}, {"front2", true}}, 0},
      {{{"back1", false}, {"front", true}, {"back2", false}}, 2},
      {{{"only", true}}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CameraControl::ChooseDevice(c.devices), c.chosen) << c.devices[c.chosen].name;
}

TEST(CameraControlRoutineTest, TheChosenDeviceSetsTheFacingAndThePreviewMirror) {
  struct Case {
    std::vector<CameraDevice> devices;
    bool front;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{{"back", false}, {"front", true}}, false, "id:back 是否前置：False vertical: False"},
      {{{"front1", true}, {"front2", true}}, true, "id:front1 是否前置：True vertical: False"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    test::LogCapture logs;
    CameraScene scene;
    Planned(scene)->devices = c.devices;
    scene.ShowAndOpen();
    // IsFontface is static and outlives the scene. CameraScene sets it to false when built and
    // again when destroyed, so a true here was set by this scene's own device choice.
    EXPECT_EQ(CameraControl::IsFontface, c.front);
    const Node& raw = scene.Camera().rawImage->GetNode();
    // A negative x scale mirrors the preview left to right for a front camera. The y scale stays 1
    // in both cases, as neither picture is upside down.
    EXPECT_FLOAT_EQ(raw.LocalScale().x, c.front ? -1.0F : 1.0F);
    EXPECT_FLOAT_EQ(raw.LocalScale().y, 1.0F);
    EXPECT_THAT(logs.debug, Contains(std::string(c.line) + " rotation: 0"));
  }
}

TEST(CameraControlViewTest, HidingPausesAndShowingResumes) {
  CameraScene scene;
  scene.ShowAndOpen();
  CameraTexture& camera = *scene.Camera().webCamTexture;
  EXPECT_EQ(scene.Camera().rawImage->GetCameraTexture(), &camera);
  scene.view->SetActive(false);
  // No frame is stepped between SetActive and these checks, so pausing and resuming have to happen
  // within the call itself.
  EXPECT_FALSE(camera.IsPlaying());
  EXPECT_FALSE(scene.Camera().rawImage->Enabled());
  scene.view->SetActive(true);
  EXPECT_TRUE(camera.IsPlaying());
  EXPECT_TRUE(scene.Camera().rawImage->Enabled());
  // Still one opening: showing the view again resumes the same texture instead of asking the
  // source for a new stream.
  EXPECT_EQ(Planned(scene)->opened, 1);
}

// ---- the capture and send step ----

class CameraUploadTest : public ::testing::Test {
 protected:
  // The link comes up before the view is shown, so the first picture already has a peer to go to.
  // The other way round, early pictures would be encoded and CAMERA_OK raised with nothing
  // leaving. It returns void because the ASSERT macros need that.
  void Open() {
    ASSERT_TRUE(peer.Connect(scene));
    scene.ShowAndOpen();
    ASSERT_TRUE(scene.Camera().webCamTexture);
  }
  // The next frame that left, or a failed test.
  CameraPeer::Frame NextFrame() {
    // The peer blocks; the frame is on its way once a LateUpdate has sent it.
    std::optional<CameraPeer::Frame> frame = peer.Next();
    EXPECT_TRUE(frame.has_value()) << "no frame within the guard";
    // With no frame, an empty one with code 0 is returned, so the test runs on and its own code
    // check fails too.
    return frame.value_or(CameraPeer::Frame{});
  }
  // Every frame moves the game clock by a fixed step, but the socket works in real time. The short
  // pause lets packets travel while the frames go by.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      scene.fx.Frames(1);
    }
  }

  // Built in this order and destroyed in reverse: the log capture is in place before the scene
  // sets itself up, and the peer and the event log are gone before the scene is.
  test::LogCapture logs;
  CameraScene scene;
  CameraPeer peer;
  test::EventLog events{{ENUM_EVENT::CAMERA_OK}};
};

TEST_F(CameraUploadTest, FramesGoOutOneAtATimeEachAfterAReply) {
  Open();
  Frames(2);
  EXPECT_EQ(NextFrame().code, 101);
  // False means a frame is out and unanswered, and new pictures are passed over until it turns
  // true again.
  EXPECT_FALSE(scene.Camera().isAskImg);
  // Half a second of game time brings many new pictures, yet stays far below the ten-second
  // fallback that would open the way without a reply.
  Frames(30);
  EXPECT_TRUE(peer.Quiet(std::chrono::milliseconds(50))) << "a second frame while one is out";
  // An empty list of records is answer enough to set isAskImg again.
  peer.Reply(102, {SocketValue::Records{}});
  EXPECT_TRUE(scene.AfterReply([&] { return scene.Camera().isAskImg; }));
  Frames(3);
  EXPECT_EQ(NextFrame().code, 101);
  Frames(10);
  EXPECT_TRUE(peer.Quiet(std::chrono::milliseconds(50)));
}

TEST_F(CameraUploadTest, WithoutAReplyTenSecondsReopenTheWayForTheNextPicture) {
  Open();
  Frames(2);
  NextFrame();
  const double sent = scene.Camera().preSentTime;
  // Until the first new picture more than 10 s after the frame went: that one only reopens.
  while (scene.fx.engine.Time().Time() - sent <= CameraControl::kReplyFallback ||
         !scene.Camera().webCamTexture->DidUpdateThisFrame()) {
    // Leaves the loop at the first frame that is both past the limit and has a new picture. For a
    // frame sent at 6 s, that is the first new picture after 16 s. No reply is expected, so no
    // real pause is needed.
    scene.fx.Frames(1);
  }
  EXPECT_TRUE(scene.Camera().isAskImg);
  // An unchanged send time shows that this picture was used up by reopening the way. The one after
  // it is the first to be encoded.
  EXPECT_DOUBLE_EQ(scene.Camera().preSentTime, sent) << "nothing encoded for that picture";
  EXPECT_TRUE(peer.Quiet(std::chrono::milliseconds(50)));
  Frames(3);
  EXPECT_EQ(NextFrame().code, 101) << "the next picture went";
}

TEST_F(CameraUploadTest, TheLocksLargeFrameGoesWhenThePreviewShrinks) {
  Open();
  EventData lock(ENUM_EVENT::RECOGNITION_STATE_CHANGE);
  lock.Data = CameraControl::kLock;
  EventRegister::Dispatch(lock);
  Recognition* recognition = scene.view->Find("can")->GetComponent<Recognition>();
  ASSERT_NE(recognition, nullptr);
  // The large frame is put up by hand, without a reply from a peer, so that the test depends on
  // the lock alone.
  recognition->ShowRect({BodyBox{0.36F, 0.16F, 0.64F, 0.96F}}, "green", true);
  ASSERT_FALSE(recognition->RectList.empty());
  EXPECT_TRUE(recognition->RectList[0]->ActiveSelf());
  EventData locked(ENUM_EVENT::RECOGNITION_RESULT);
  locked.Data = CameraControl::kLock;
  EventRegister::Dispatch(locked);
  // The lock's effect ends after kLockEffectWait and moves the view to the next phase, where the
  // preview shrinks. The frame was drawn for the full-screen preview and has to be gone by then.
  scene.fx.Seconds(CameraControl::kLockEffectWait + 0.1);
  EXPECT_FALSE(recognition->RectList[0]->ActiveSelf()) << "no large frame on the small preview";
}

TEST_F(CameraUploadTest, ThePreviewFrameShowsOnlyOnceAPictureIsInIt) {
  const Node* frame = scene.view->Find("can/frame");
  ASSERT_NE(frame, nullptr);
  Open();
  // Open stops at the first frame that has a camera texture, before a picture has come, which is
  // exactly the gap this check needs.
  EXPECT_FALSE(frame->ActiveSelf()) << "no empty panel while the camera starts";
  ASSERT_TRUE(scene.Until([&] { return scene.Camera().webCamTexture->DidUpdateThisFrame(); }));
  EXPECT_TRUE(frame->ActiveSelf());
}

TEST_F(CameraUploadTest, CameraOkComesOnceWithTheFirstFrameAndTheRateIsShown) {
  Open();
  Frames(2);
  NextFrame();
  // One frame left before the loop and five leave in it, so an event raised per frame would be
  // counted six times instead of once.
  for (int i = 0; i < 5; ++i) {
    peer.Reply(102, {SocketValue::Records{}});
    ASSERT_TRUE(scene.AfterReply([&] { return scene.Camera().isAskImg; }));
    Frames(3);
    NextFrame();
  }
  scene.fx.Seconds(1.1);
  EXPECT_EQ(events.seen.size(), 1U);
  EXPECT_THAT(logs.debug, Contains("webCamTexture：640  480  0  0"));
  EXPECT_TRUE(scene.Camera().sendImgRateTxt->Value().starts_with("Rate: "));
}

TEST_F(CameraUploadTest, WithoutTheSendSettingThePreviewRunsAndNothingIsEncoded) {
  // Set before Open, so that no picture can be encoded ahead of the setting.
  scene.Camera().isSentImageToServer = false;
  Open();
  Frames(60);
  EXPECT_TRUE(peer.Quiet(std::chrono::milliseconds(50)));
  EXPECT_TRUE(events.seen.empty()) << "no CAMERA_OK";
  EXPECT_TRUE(scene.Camera().ColorData.empty());
  // Pictures did arrive, so the silence above comes from the setting and not from a camera that
  // stands still.
  EXPECT_TRUE(scene.Camera().webCamTexture->PictureVersion() > 0);
}

TEST(CameraUploadOfflineTest, ASendWhileDisconnectedKeepsTheWayOpenForTheNextPicture) {
  CameraScene scene;
  test::EventLog ok{{ENUM_EVENT::CAMERA_OK}};
  scene.ShowAndOpen();
  scene.fx.Frames(30);
  EXPECT_TRUE(scene.Camera().isAskImg);
  // CAMERA_OK needs no link: it is raised with the first encoded picture even though that picture
  // could not leave.
  EXPECT_EQ(ok.seen.size(), 1U);
  // Every new picture is encoded and offered again.
  const double before = scene.Camera().preSentTime;
  // At 30 pictures a second, four frames bring about two new ones, enough for another attempt to
  // move the send time on.
  scene.fx.Frames(4);
  EXPECT_GT(scene.Camera().preSentTime, before);
}

TEST_F(CameraUploadTest, TheFrameCodeFollowsThePhase) {
  Open();
  Frames(2);
  EXPECT_EQ(NextFrame().code, 101);
  // The phase changes while a 101 frame is still out. The 102 reply to that older frame opens the
  // way all the same, and the code is chosen when the next picture is sent, so that one goes out
  // as 103.
  Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, 2);
  EXPECT_EQ(scene.Camera().recognitionState, 2);
  peer.Reply(102, {SocketValue::Records{}});
  ASSERT_TRUE(scene.AfterReply([&] { return scene.Camera().isAskImg; }));
  Frames(3);
  EXPECT_EQ(NextFrame().code, 103);
  // A lock: no ASK_NEW_IMG; the camera's own effect opens the way a second later.
  Post(ENUM_EVENT::RECOGNITION_RESULT, 2);
  const double locked = scene.fx.engine.Time().Time();
  EXPECT_THAT(scene.Sounds(), Contains("yx_playerconfirm"));
  EXPECT_TRUE(scene.Until([&] { return scene.Camera().recognitionState == 3; }));
  // Until steps whole frames, so the change is seen up to a frame late; two frames, about 0.03 s,
  // are allowed.
  EXPECT_NEAR(scene.fx.engine.Time().Time() - locked, CameraControl::kLockEffectWait, 2.0 / 60);
  Frames(3);
  EXPECT_EQ(NextFrame().code, 105) << "the effect opened the way";
  // A phase that sends nothing.
  Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, 7);
  // Opens the way by hand, so that the silence is due to the phase and not to a reply still being
  // awaited.
  Post(ENUM_EVENT::ASK_NEW_IMG, 0);
  Frames(10);
  EXPECT_TRUE(peer.Quiet(std::chrono::milliseconds(50)));
}

TEST_F(CameraUploadTest, TheJpegThatLeavesIsThePictureAsCaptured) {
  // A front camera (the preview is mirrored) whose pictures are red on the left, blue on the right.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tobbel-camera-" + std::to_string(::getpid()));
  // The process id in the name keeps test runs at the same time out of each other's folder.
  std::filesystem::create_directories(dir);
  {
    std::vector<std::uint8_t> rgba(320U * 240U * 4U);
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        // Four bytes a pixel, rows one after another: x 160 in row 1 starts at (320 + 160) * 4 =
        // 1920, the first blue pixel of that row.
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 320 + x) * 4];
        p[0] = x < 160 ? 230 : 20;
        p[2] = x < 160 ? 20 : 230;
        p[1] = 20;
        p[3] = 255;
      }
    }
    JpegEncoder encoder;
    const auto jpeg = encoder.Encode(rgba, 320, 240, 95);
    // The stream is a temporary that closes at the end of this statement, so the whole file is
    // written before the folder source looks for it.
    std::ofstream(dir / "a.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
  }
  std::string why;
  std::optional<ImageFolderSource> folder = ImageFolderSource::Make(dir, why);
  ASSERT_TRUE(folder) << why;
  // Has to come before Open, since the camera routine asks the service's source for its devices
  // and stream.
  scene.service.SetSource(std::make_unique<ImageFolderSource>(std::move(*folder)));
  Open();
  EXPECT_TRUE(CameraControl::IsFontface);
  EXPECT_LT(scene.Camera().rawImage->GetNode().LocalScale().x, 0.0F) << "the preview mirrors";
  Frames(2);
  const CameraPeer::Frame frame = NextFrame();
  CameraPicture picture;
  std::string error;
  PictureDecoder decoder;
  ASSERT_TRUE(decoder.Decode(frame.jpeg, picture, error)) << error;
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 240);
  const auto at = [&](int x, int y) {
    return &picture.rgba[(static_cast<std::size_t>(y) * 320 + x) * 4];
  };
  // Both sample points lie 120 pixels from the colour edge at x 160, clear of any blur JPEG leaves
  // there. The limits 180 and 80 leave room for its losses around 230 and 20. In a mirrored
  // picture, x 40 would hold what was at x 279, which is blue.
  EXPECT_GT(at(40, 120)[0], 180) << "red stays on the left";
  EXPECT_LT(at(40, 120)[2], 80);
  EXPECT_GT(at(280, 120)[2], 180) << "blue stays on the right";
  std::filesystem::remove_all(dir);
}

// ---- phases and the preview ----

TEST(CameraPhaseTest, LockPhaseFillsTheScreenAndActionPhaseShrinksBack) {
  CameraScene scene;
  scene.ShowAndOpen();
  CameraControl& camera = scene.Camera();
  scene.fx.Seconds(1.1);
  // rawImageRect gives the small place to return to, and rawImageCan is what moves: it grows to
  // the full 1920 by 1080 and later takes on rawImageRect's size and position again.
  const LayoutRect::Vec2 small = camera.rawImageRect->Size();
  EXPECT_EQ(camera.rawImageCan->Size(), small);
  Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, 2);
  EXPECT_EQ(scene.Tip(), CameraControl::kTipWave);
  scene.fx.Seconds(0.5);
  EXPECT_EQ(camera.rawImageCan->Size(), (LayoutRect::Vec2{1920.0F, 1080.0F}));
  EXPECT_EQ(camera.rawImageCan->AnchoredPosition(), (LayoutRect::Vec2{0.0F, 0.0F}));
  Post(ENUM_EVENT::RECOGNITION_RESULT, 2);
  // The shrinking starts when the effect ends, so this is 0.05 s into it. The checks below then
  // fall at about 0.55 s, still on the way, and 1.05 s, when the one-second tween is over.
  scene.fx.Seconds(CameraControl::kLockEffectWait + 0.05);
  EXPECT_EQ(camera.recognitionState, 3);
  EXPECT_EQ(scene.Tip(), "");
  scene.fx.Seconds(0.5);
  EXPECT_NE(camera.rawImageCan->Size(), small) << "shrinks over a whole second";
  scene.fx.Seconds(0.5);
  EXPECT_EQ(camera.rawImageCan->Size(), small);
  EXPECT_EQ(camera.rawImageCan->AnchoredPosition(), camera.rawImageRect->AnchoredPosition());
}

TEST(CameraPhaseTest, ALockResultOutsideTheLockPhaseAndTheSamePhaseAgainChangeNothing) {
  CameraScene scene;
  scene.ShowAndOpen();
  CameraControl& camera = scene.Camera();
  scene.fx.Seconds(1.1);
  Post(ENUM_EVENT::RECOGNITION_RESULT, 2);
  // Longer than the lock effect, so an effect started by mistake would have ended by now and moved
  // the phase on to 3.
  scene.fx.Seconds(1.5);
  EXPECT_EQ(camera.recognitionState, 1);
  EXPECT_THAT(scene.Sounds(), IsEmpty());
  Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, 1);
  // Checked with no frame in between, so even a tween just started, to the size the preview
  // already has, would be counted.
  EXPECT_EQ(scene.fx.engine.Tweens().ActiveCount(), 0U) << "no tween for the same phase";
  // In the first phase a result that is no lock is passed over in the same way.
  Post(ENUM_EVENT::RECOGNITION_RESULT, 1);
  scene.fx.Seconds(1.5);
  EXPECT_EQ(camera.recognitionState, 1);
}

}  // namespace
}  // namespace tobbel
