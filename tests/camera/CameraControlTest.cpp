// The camera view: the permission flow, the camera routine and device choice, the capture and
// send step with its flow control, the phases and the preview's size per phase, against a real
// TCP peer on a loopback address of its own where frames must leave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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

// A lock reply as the link hands it to the body.
void Lock(const BodyBoxes& boxes = {}) {
  // Goes straight to the shared body and past the socket, so no reply from the peer is involved.
  // The default empty list is a lock without a box.
  PlayerBody::Shared().OnLockPlayer(LockReply{true, boxes}.Values());
}

void Post(std::string_view name, int value) {
  // The tests read the new phase right after posting, so they count on the handlers running inside
  // Dispatch.
  EventData e(name);
  e.Data = value;
  EventRegister::Dispatch(e);
}

// Holds only while the scene keeps its planned source. The JPEG test installs an ImageFolderSource
// instead and must not use this.
PlannedCameraSource* Planned(CameraScene& scene) {
  return static_cast<PlannedCameraSource*>(scene.source);
}

struct PermissionCase {
  const char* name;
  // Used up in order. A check that is already granted makes no request, so that row has a single
  // answer.
  std::vector<CameraPermission> answers;  // the check, then the request's answer
  // Parts of log lines, expected in this order.
  std::vector<std::string> lines;         // after "申请摄像头权限"
  std::vector<std::string> sounds;
  // Both refusals leave only the open event; agree is added when the request is granted.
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
    CameraScene scene;
    // Set before the view is shown, because showing it starts the permission flow.
    Planned(scene)->answers.assign(c.answers.begin(), c.answers.end());
    scene.Show();
    // A second beyond the start wait, so that a camera that is going to open has done so, and one
    // still closed is closed because of the refusal.
    scene.fx.Seconds(CameraControl::kStartWait + 1.0);
    std::vector<std::string> lines;
    // Lines count only from the one that announces the request, so earlier output cannot match.
    // They are gathered in log order and with repeats, so a wrong order or a doubled line fails
    // the comparison.
    bool asked = false;
    for (const std::string& l : logs.debug) {
      if (l.find("申请摄像头权限") != std::string::npos) asked = true;
      for (const std::string& want : c.lines)
        if (asked && l.find(want) != std::string::npos) lines.push_back(want);
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(scene.Sounds(), c.sounds);
    EXPECT_EQ(CameraScene::UsageEvents(), c.usage);
    EXPECT_EQ(scene.Camera().Texture() != nullptr, c.opens);
    // Counts the openings at the source, so a camera opened twice would be noticed although the
    // texture looks the same.
    EXPECT_EQ(Planned(scene)->opened, c.opens ? 1 : 0);
  }
}

TEST(CameraControlPermissionTest, AfterARefusalShowingTheViewAgainAsksAgain) {
  CameraScene scene;
  // Two pairs of check and request: the first pair is refused, and the second is reached only when
  // the view is shown again.
  Planned(scene)->answers = {CameraPermission::Denied, CameraPermission::Denied,
                             CameraPermission::Denied, CameraPermission::Granted};
  scene.Show();
  scene.fx.Seconds(1.0);
  EXPECT_FALSE(scene.Camera().Texture());
  scene.view->SetActive(false);
  // A frame passes while the view is hidden, so hiding and showing do not fall into the same
  // frame.
  scene.fx.Frames(1);
  scene.view->SetActive(true);
  scene.fx.Seconds(CameraControl::kStartWait + 0.5);
  EXPECT_TRUE(scene.Camera().Texture()) << "the second request was granted";
}

TEST(CameraControlRoutineTest, TheCameraOpensFiveSecondsAfterTheViewIsShown) {
  CameraScene scene;
  scene.Show();
  // Looks 0.1 s before the wait is over and, after the next 0.2 s, 0.1 s past it, so a camera that
  // opens too early fails as well as one that opens too late.
  scene.fx.Seconds(CameraControl::kStartWait - 0.1);
  EXPECT_FALSE(scene.Camera().Texture());
  scene.fx.Seconds(0.2);
  ASSERT_TRUE(scene.Camera().Texture());
  EXPECT_TRUE(scene.Camera().Texture()->IsPlaying());
  EXPECT_EQ(Planned(scene)->openedName, "") << "the platform's default camera";
}

TEST(CameraControlRoutineTest, NoDeviceAfterThirtyTriesLeavesTheCameraClosed) {
  test::LogCapture logs;
  CameraScene scene;
  Planned(scene)->devices.clear();
  scene.Show();
  // The tries are a second apart, so with thirty of them this stops 29.5 s into the search, before
  // the message is due, and the further second goes past its end.
  scene.fx.Seconds(CameraControl::kStartWait + CameraDeviceWait::kTries - 0.5);
  EXPECT_THAT(logs.debug, Not(Contains("没有摄像头设备，请检查")));
  scene.fx.Seconds(1.0);
  EXPECT_THAT(logs.debug, Contains("没有摄像头设备，请检查"));
  EXPECT_FALSE(scene.Camera().Texture());
  test::EventLog ok{{ENUM_EVENT::CAMERA_OK}};
  // A device that turns up after the last try must not be taken, which shows that nothing keeps
  // looking in the background.
  Planned(scene)->devices = {{"late", true}};
  scene.fx.Seconds(5.0);
  EXPECT_FALSE(scene.Camera().Texture()) << "the routine has ended";
  EXPECT_TRUE(ok.seen.empty());
}

TEST(CameraControlRoutineTest, ADeviceThatAppearsWhileLookingIsTaken) {
  CameraScene scene;
  Planned(scene)->devices.clear();
  scene.Show();
  scene.fx.Seconds(CameraControl::kStartWait + 10.0);
  EXPECT_FALSE(scene.Camera().Texture());
  Planned(scene)->devices = {{"usb", false}};
  // Slightly more than the second between two tries, so at least one of them sees the new device.
  scene.fx.Seconds(1.1);
  EXPECT_TRUE(scene.Camera().Texture());
}

TEST(CameraControlRoutineTest, TheLastDeviceNotFacingTheFrontIsChosen) {
  struct Case {
    std::vector<CameraDevice> devices;
    // The index of the last device that does not face the front: back1, front, back2 gives 2. If
    // all face the front it is the first, so front1, front2 gives 0.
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
    // Set before the camera opens, since the choice is made from this list on the way there.
    Planned(scene)->devices = c.devices;
    scene.ShowAndOpen();
    EXPECT_EQ(scene.Body().FrontFacing(), c.front);
    const Node& raw = scene.Camera().Preview()->GetNode();
    // A negative x scale mirrors the preview of a front camera left to right; y stays at 1, so the
    // picture is never upside down.
    EXPECT_FLOAT_EQ(raw.LocalScale().x, c.front ? -1.0F : 1.0F);
    EXPECT_FLOAT_EQ(raw.LocalScale().y, 1.0F);
    // Compares the whole line, so the facing, the vertical flag and the rotation must all be as
    // written.
    EXPECT_THAT(logs.debug, Contains(std::string(c.line) + " rotation: 0"));
  }
}

TEST(CameraControlViewTest, HidingPausesAndShowingResumes) {
  CameraScene scene;
  scene.ShowAndOpen();
  CameraTexture& camera = *scene.Camera().Texture();
  // The preview shows the very texture the camera view holds, so pausing that one also stills the
  // preview.
  EXPECT_EQ(scene.Camera().Preview()->GetCameraTexture(), &camera);
  scene.view->SetActive(false);
  EXPECT_FALSE(camera.IsPlaying());
  EXPECT_FALSE(scene.Camera().Preview()->Enabled());
  scene.view->SetActive(true);
  EXPECT_TRUE(camera.IsPlaying());
  EXPECT_TRUE(scene.Camera().Preview()->Enabled());
  // Still one opening: hiding only pauses the device, and showing the view resumes it without
  // opening it again.
  EXPECT_EQ(Planned(scene)->opened, 1);
}

// ---- the capture and send step ----

class CameraUploadTest : public ::testing::Test {
 protected:
  void Open() {
    // The peer is connected before the camera opens, so the first picture already has somewhere to
    // go.
    ASSERT_TRUE(peer.Connect(scene));
    scene.ShowAndOpen();
    ASSERT_TRUE(scene.Camera().Texture());
  }
  // The next frame that left, or a failed test.
  CameraPeer::Frame NextFrame() {
    // The peer blocks; the frame is on its way once a LateUpdate has sent it.
    std::optional<CameraPeer::Frame> frame = peer.Next();
    EXPECT_TRUE(frame.has_value()) << "no frame within the guard";
    // An empty frame stands in for a missing one, so the test goes on to report a wrong code
    // instead of reading an empty optional.
    return frame.value_or(CameraPeer::Frame{});
  }
  // The reply is in: the gate is open, or the next frame already went in the reply's frame.
  [[nodiscard]] std::function<bool()> Answered() const {
    // Remembers when the frame now out was sent, so this must be called before the engine handles
    // the reply. An open gate alone is not enough to wait for: if a picture was waiting, the next
    // frame leaves at once and closes the gate again, and only the later send time shows that the
    // reply came.
    const double sent = scene.Gate().SentAt();
    return [this, sent] { return scene.Gate().IsOpen() || scene.Gate().SentAt() > sent; };
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Real time has to pass between the engine's frames, so that the socket traffic with the
      // peer can keep up with them.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      scene.fx.Frames(1);
    }
  }

  test::LogCapture logs;
  CameraScene scene;
  CameraPeer peer;
  // Listens before Open is called, so the first CAMERA_OK cannot be missed.
  test::EventLog events{{ENUM_EVENT::CAMERA_OK}};
};

TEST_F(CameraUploadTest, FramesGoOutOneAtATimeEachAfterAReply) {
  Open();
  // The camera gives a picture every other frame, so two frames bring one.
  Frames(2);
  EXPECT_EQ(NextFrame().code, 101);
  EXPECT_FALSE(scene.Gate().IsOpen());
  // About fifteen more pictures arrive here, and the closed gate must hold back all of them.
  Frames(30);
  EXPECT_TRUE(peer.Quiet(std::chrono::milliseconds(50))) << "a second frame while one is out";
  // An empty list of records answers the frame without finding anyone, which is enough to open the
  // gate.
  peer.Reply(102, {SocketValue::Records{}});
  EXPECT_TRUE(scene.AfterReply(Answered()));
  Frames(3);
  EXPECT_EQ(NextFrame().code, 101);
  Frames(10);
  EXPECT_TRUE(peer.Quiet(std::chrono::milliseconds(50)));
}

TEST_F(CameraUploadTest, APictureThatCameWhileAFrameWasOutGoesWithTheReply) {
  Open();
  Frames(2);
  NextFrame();
  // A new picture while the frame is out (the camera gives one every other frame).
  const CameraTexture& camera = *scene.Camera().Texture();
  // This picture arrives while the gate is closed, so it has to be remembered until the reply
  // comes.
  ASSERT_TRUE(scene.Until([&] { return camera.DidUpdateThisFrame(); }));
  peer.Reply(102, {SocketValue::Records{}});
  // Waits until the reply is queued but not yet handled, so the single frame that follows is the
  // one that handles it.
  ASSERT_TRUE(scene.UntilQueued(1));
  // The reply is handled in a frame that brings no picture of its own: the one waiting goes,
  // rather than the next, a camera picture later.
  scene.fx.Frames(1);
  // If this frame brought a picture of its own, the send below would prove nothing about the one
  // that was waiting.
  ASSERT_FALSE(camera.DidUpdateThisFrame());
  // Quiet only looks; the frame it notices is still there for NextFrame.
  ASSERT_FALSE(peer.Quiet(std::chrono::milliseconds(200))) << "the waiting picture was held back";
  EXPECT_EQ(NextFrame().code, 101);
}

TEST_F(CameraUploadTest, WithoutAReplyTenSecondsReopenTheWayForTheNextPicture) {
  Open();
  Frames(2);
  NextFrame();
  const double sent = scene.fx.engine.Time().Time();
  ASSERT_FALSE(scene.Gate().MayGo(sent));
  // Nothing goes until more than 10 s after the frame went.
  while (scene.fx.engine.Time().Time() - sent <= FrameGate::kReplyFallback - 0.1)
    scene.fx.Frames(1);
  EXPECT_TRUE(peer.Quiet(std::chrono::milliseconds(50)));
  scene.fx.Seconds(0.2);
  EXPECT_EQ(NextFrame().code, 101) << "the next picture went";
}

TEST_F(CameraUploadTest, TheLocksLargeFrameGoesWhenThePreviewShrinks) {
  Open();
  // Puts the body in the Lock phase; in Find the lock result below would be ignored.
  Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, 2);
  Recognition* recognition = scene.view->Find("can")->GetComponent<Recognition>();
  ASSERT_NE(recognition, nullptr);
  // Needs a box, since the marker checked below is drawn for it.
  Lock({BodyBox{0.36F, 0.16F, 0.64F, 0.96F}});
  ASSERT_FALSE(recognition->Markers().empty());
  EXPECT_TRUE(recognition->Markers()[0]->ActiveSelf()) << "the lock's large green frame";
  // Just past the time the lock is shown, when the Action phase begins and the preview starts to
  // shrink.
  scene.fx.Seconds(PlayerBody::kLockShowSeconds + 0.1);
  EXPECT_FALSE(recognition->Markers()[0]->ActiveSelf()) << "no large frame on the small preview";
}

TEST_F(CameraUploadTest, ThePreviewFrameShowsOnlyOnceAPictureIsInIt) {
  const Node* frame = scene.view->Find("can/frame");
  ASSERT_NE(frame, nullptr);
  Open();
  EXPECT_FALSE(frame->ActiveSelf()) << "no empty panel while the camera starts";
  // Stops in the very frame that brings the first picture, so the panel must be shown in that same
  // frame and not one later.
  ASSERT_TRUE(scene.Until([&] { return scene.Camera().Texture()->DidUpdateThisFrame(); }));
  EXPECT_TRUE(frame->ActiveSelf());
}

TEST_F(CameraUploadTest, CameraOkComesOnceWithTheFirstFrameAndTheRateIsShown) {
  Open();
  Frames(2);
  NextFrame();
  // Five more frames are answered and sent, so a CAMERA_OK raised for each frame would be counted
  // below.
  for (int i = 0; i < 5; ++i) {
    peer.Reply(102, {SocketValue::Records{}});
    ASSERT_TRUE(scene.AfterReply(Answered()));
    Frames(3);
    NextFrame();
  }
  // The rate is counted over a second, so a little more than that must pass before it can be read.
  scene.fx.Seconds(1.1);
  EXPECT_EQ(events.seen.size(), 1U);
  EXPECT_THAT(logs.debug, Contains("webCamTexture：640  480  0  0"));
  EXPECT_TRUE(scene.Camera().RateText()->Value().starts_with("Rate: "));
}

TEST_F(CameraUploadTest, WithoutTheSendSettingThePreviewRunsAndNothingIsEncoded) {
  // Set before the camera opens, so that even the first picture finds sending off.
  test::CameraProbe::SetSending(scene.Camera(), false);
  Open();
  Frames(60);
  EXPECT_TRUE(peer.Quiet(std::chrono::milliseconds(50)));
  EXPECT_TRUE(events.seen.empty()) << "no CAMERA_OK";
  // No pixels were even copied out of the texture, so the work before encoding is saved too.
  EXPECT_TRUE(test::CameraProbe::Pixels(scene.Camera()).empty());
  // Pictures did arrive, so the silence above comes from the setting and not from a camera that
  // stands still.
  EXPECT_TRUE(scene.Camera().Texture()->PictureVersion() > 0);
}

TEST(CameraUploadOfflineTest, ASendWhileDisconnectedKeepsTheWayOpenForTheNextPicture) {
  CameraScene scene;
  test::EventLog ok{{ENUM_EVENT::CAMERA_OK}};
  scene.ShowAndOpen();
  scene.fx.Frames(30);
  // With no peer connected no reply can come, so a gate closed by the failed send would hold up
  // the next picture until the fallback time.
  EXPECT_TRUE(scene.Gate().IsOpen());
  // Comes with the first frame offered, even though it could not leave, and is not repeated for
  // the later ones.
  EXPECT_EQ(ok.seen.size(), 1U);
  // Every new picture is encoded and offered again.
  const int before = scene.Camera().FramesLastSecond();
  scene.fx.Seconds(1.1);
  EXPECT_GT(scene.Camera().FramesLastSecond(), before);
}

TEST_F(CameraUploadTest, TheFrameCodeFollowsThePhase) {
  Open();
  Frames(2);
  EXPECT_EQ(NextFrame().code, 101);
  Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, 2);
  EXPECT_EQ(scene.Body().Phase(), BodyPhase::Lock);
  // Answers the 101 frame still out. The next frame takes its code from the phase in force when it
  // is sent, so it goes as 103.
  peer.Reply(102, {SocketValue::Records{}});
  ASSERT_TRUE(scene.AfterReply(Answered()));
  Frames(3);
  EXPECT_EQ(NextFrame().code, 103);
  // A lock does not open the gate; the lock's showing opens it a second later.
  ASSERT_TRUE(peer.Quiet(std::chrono::milliseconds(0)));
  Lock();
  EXPECT_FALSE(scene.Gate().IsOpen());
  const double locked = scene.fx.engine.Time().Time();
  EXPECT_THAT(scene.Sounds(), Contains("yx_playerconfirm"));
  EXPECT_TRUE(scene.Until([&] { return scene.Body().Phase() == BodyPhase::Action; }));
  // Two frames at 60 a second are allowed, because the change can only be seen at frame
  // boundaries.
  EXPECT_NEAR(scene.fx.engine.Time().Time() - locked, PlayerBody::kLockShowSeconds, 2.0 / 60);
  Frames(3);
  // The 103 frame was never answered, so only the end of the lock's showing can have opened the
  // gate.
  EXPECT_EQ(NextFrame().code, 105) << "the effect opened the way";
  // A phase nobody knows is refused: the frames keep the action code.
  Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, 7);
  EXPECT_THAT(logs.errors, Contains("recognition state 7 ignored"));
  // An action reply with four values for the box and -1 for no move. It must open the gate
  // although it changes nothing in the game.
  peer.Reply(106, {0.4F, 0.1F, 0.6F, 0.9F, -1});
  ASSERT_TRUE(scene.UntilQueued(1));
  Frames(3);
  EXPECT_EQ(NextFrame().code, 105) << "the reply let the next frame go";
}

TEST_F(CameraUploadTest, TheJpegThatLeavesIsThePictureAsCaptured) {
  // A front camera (the preview is mirrored) whose pictures are red on the left, blue on the right.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tobbel-camera-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::vector<std::uint8_t> rgba(320U * 240U * 4U);
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        // Four bytes a pixel, row by row: x 160 in row 1 starts at (320 + 160) * 4 = 1920.
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 320 + x) * 4];
        p[0] = x < 160 ? 230 : 20;
        p[2] = x < 160 ? 20 : 230;
        p[1] = 20;
        p[3] = 255;
      }
    }
    JpegEncoder encoder;
    const auto jpeg = encoder.Encode(rgba, 320, 240, 95);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the folder is read.
    std::ofstream(dir / "a.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
  }
  std::string why;
  std::optional<ImageFolderSource> folder = ImageFolderSource::Make(dir, why);
  ASSERT_TRUE(folder) << why;
  // Replaces the planned source before the camera opens, so the pictures come from the file.
  scene.service.SetSource(std::make_unique<ImageFolderSource>(std::move(*folder)));
  Open();
  // The case needs a front camera: without mirroring in the preview, an upright sent picture would
  // show nothing.
  EXPECT_TRUE(scene.Body().FrontFacing());
  EXPECT_LT(scene.Camera().Preview()->GetNode().LocalScale().x, 0.0F) << "the preview mirrors";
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
  // The picture has been through JPEG twice, once in the file and once when sent, so the limits
  // leave room for loss: 230 need only stay above 180 and 20 below 80. The points 40 and 280 lie
  // well away from the colour edge at 160.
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
  // The size at rest, which the preview must return to at the end.
  const LayoutRect::Vec2 small = camera.SmallPreview()->Size();
  EXPECT_EQ(camera.PreviewCan()->Size(), small);
  Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, 2);
  EXPECT_EQ(scene.Tip(), CameraControl::kTipWave);
  // Growing is done within half a second, while shrinking back takes a whole one.
  scene.fx.Seconds(0.5);
  EXPECT_EQ(camera.PreviewCan()->Size(), (LayoutRect::Vec2{1920.0F, 1080.0F}));
  EXPECT_EQ(camera.PreviewCan()->AnchoredPosition(), (LayoutRect::Vec2{0.0F, 0.0F}));
  Lock();
  // Half of the showing time, so the body is not yet in the Action phase and the preview must
  // still fill the screen.
  scene.fx.Seconds(PlayerBody::kLockShowSeconds / 2);
  EXPECT_EQ(camera.PreviewCan()->Size(), (LayoutRect::Vec2{1920.0F, 1080.0F}))
      << "the lock is shown on the large preview";
  // The other half and a little more, which takes the body into Action and starts the shrinking.
  scene.fx.Seconds(PlayerBody::kLockShowSeconds / 2 + 0.05);
  EXPECT_EQ(scene.Body().Phase(), BodyPhase::Action);
  EXPECT_EQ(scene.Tip(), "");
  scene.fx.Seconds(0.5);
  EXPECT_NE(camera.PreviewCan()->Size(), small) << "shrinks over a whole second";
  scene.fx.Seconds(0.5);
  EXPECT_EQ(camera.PreviewCan()->Size(), small);
  EXPECT_EQ(camera.PreviewCan()->AnchoredPosition(), camera.SmallPreview()->AnchoredPosition());
}

TEST(CameraPhaseTest, ALockResultOutsideTheLockPhaseAndTheSamePhaseAgainChangeNothing) {
  CameraScene scene;
  scene.ShowAndOpen();
  scene.fx.Seconds(1.1);
  // The body is still in Find here, so this lock result is a stray one.
  Lock();
  // Longer than the lock would be shown, so a change of phase that came late would be seen as
  // well.
  scene.fx.Seconds(1.5);
  EXPECT_EQ(scene.Body().Phase(), BodyPhase::Find);
  EXPECT_THAT(scene.Sounds(), IsEmpty());
  // The state the body is already in, so the preview has nothing to move towards.
  Post(ENUM_EVENT::RECOGNITION_STATE_CHANGE, 1);
  EXPECT_EQ(scene.fx.engine.Tweens().ActiveCount(), 0U) << "no tween for the same phase";
}

}  // namespace
}  // namespace tobbel
