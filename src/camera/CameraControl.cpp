#include "camera/CameraControl.h"

#include <exception>
#include <string>
#include <utility>

#include "app/Diagnostics.h"
#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/FrameStages.h"
#include "app/MusicManager.h"
#include "app/ScreenSettings.h"
#include "body/PlayerBody.h"
#include "body/TipLine.h"
#include "camera/CameraDeviceWait.h"
#include "camera/Recognition.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/CameraTexture.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/net/NetClock.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/scene/RawImage.h"
#include "platform/scene/Text.h"
#include "platform/tween/TweenSystem.h"
#include "recognition/SocketManager.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

const char* Flag(bool value) {
  return value ? "True" : "False";
}

// Engine time, the clock that preTime and preSentTime are kept in; do not mix it with the NetClock
// values used for imgStartTime.
double Now() {
  return Engine::Current().Time().Time();
}

}  // namespace

void CameraControl::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "CameraControl");
  rawImageCan_ = s.Child<LayoutRect>("rawImageCan");
  rawImage_ = s.Child<RawImage>("rawImage");
  rawImageRect_ = s.Child<LayoutRect>("rawImageRect");
  sendImgRateTxt_ = s.OptionalChild<Text>("sendImgRateTxt");
  isSentImageToServer_ = settings.value("isSentImageToServer", isSentImageToServer_);
  if (const auto it = settings.find("recognitionState");
      it != settings.end() && it->is_number_integer()) {
    firstPhase_ = it->get<std::int32_t>();
  }
}

void CameraControl::Use(const CameraServices& services) {
  if (services.body == nullptr || !services.link || services.tips == nullptr || !services.app.music)
    return;
  services_ = services;
}

void CameraControl::Start() {
  if (!services_) {
    Log::Error("CameraControl: made without the body and the link; nothing is sent");
    return;
  }
  if (firstPhase_) {
    if (*firstPhase_ >= static_cast<std::int32_t>(BodyPhase::Find) &&
        *firstPhase_ <= static_cast<std::int32_t>(BodyPhase::Action)) {
      services_->body->SetPhase(static_cast<BodyPhase>(*firstPhase_));
    } else {
      Log::Error("CameraControl: \"recognitionState\" is not 1, 2 or 3");
    }
  }
  services_->body->Watch({LifeToken(), {}, [this](BodyPhase phase) { OnPhase(phase); }});
}

void CameraControl::OnEnable() {
  if (RawImage* image = rawImage_.Get()) image->SetEnabled(true);
  if (webCamTexture_) {
    webCamTexture_->Play();
  } else {
    OpenCamera();
  }
}

void CameraControl::OnDisable() {
  if (webCamTexture_) webCamTexture_->Pause();
  if (RawImage* image = rawImage_.Get()) image->SetEnabled(false);
}

BodyPhase CameraControl::Phase() const {
  return services_ ? services_->body->Phase() : BodyPhase::Find;
}

CameraService& CameraControl::Service() const {
  return service_ != nullptr ? *service_ : CameraService::Shared();
}

void CameraControl::OpenCamera() {
  try {
    Log::Debug("申请摄像头权限");
    CameraService& service = Service();
    if (service.HasPermission()) {
      Log::Debug("已有权限");
      StartRoutine(StartCamera());
      return;
    }
    Log::Debug("未获得读取摄像头权限");
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_CAMERA_PERMISION, "open"});
    // The answer comes in a later frame; the view may be gone or hidden by then.
    std::weak_ptr<const void> life = LifeToken();
    service.RequestPermission([this, life](CameraPermission answer) {
      if (life.expired()) return;
      switch (answer) {
        case CameraPermission::Granted:
          OnPermission("同意权限", true);
          break;
        case CameraPermission::Denied:
          OnPermission("拒绝", false);
          break;
        case CameraPermission::DeniedForGood:
          OnPermission("别问了，很烦", false);
          break;
      }
    });
  } catch (const std::exception& e) {
    Log::Debug(std::string("申请摄像头权限 e: ") + e.what());
  }
}

void CameraControl::OnPermission(std::string_view answerLine, bool granted) {
  try {
    Log::Debug(answerLine);
    if (services_) services_->app.music->PlayEffect(kClick);
    if (!granted) return;  // nothing more until the view is shown again
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_CAMERA_PERMISION, "agree"});
    // Hidden before the answer came: the next show asks again (no camera was opened).
    if (IsActiveAndEnabled() && !webCamTexture_) StartRoutine(StartCamera());
  } catch (const std::exception& e) {
    Log::Debug(std::string("申请摄像头权限 e: ") + e.what());
  }
}

// The loop does not stop at its first match, so a later camera wins: front, back, back gives index
// 2, and front, front gives 0. An empty list would also give 0, which is no valid index, hence the
// caller's check.
std::size_t CameraControl::ChooseDevice(const std::vector<CameraDevice>& devices) {
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (!devices[i].isFrontFacing) chosen = i;
  }
  return chosen;
}

bool CameraControl::CodeOf(BodyPhase phase, ProtocolEnum& code) {
  switch (phase) {
    case BodyPhase::Find:
      code = ProtocolEnum::CS_FIND_PLAYER;
      return true;
    case BodyPhase::Lock:
    case BodyPhase::Locked:
      code = ProtocolEnum::CS_LOCK_PLAYER;
      return true;
    case BodyPhase::Action:
      code = ProtocolEnum::CS_ACTION_PLAYER;
      return true;
  }
  return false;
}

Routine CameraControl::StartCamera() {
  co_await WaitForSeconds(kStartWait);
  CameraService& service = Service();
  std::vector<CameraDevice> devices;
  co_await CameraDeviceWait::Run(service, devices);
  if (devices.empty()) co_return;
  Log::Debug("摄像头设备");
  const CameraDevice& chosen = devices[ChooseDevice(devices)];
  // The platform's default camera at its default size, as the game's camera always asks; the
  // choice only tells which way the camera faces.
  webCamTexture_ = std::make_shared<CameraTexture>(std::string(), 0, 0, service);
  const bool front = chosen.isFrontFacing;
  if (services_) services_->body->SetFrontFacing(front);
  Log::Debug("id:" + chosen.name + " 是否前置：" + Flag(front) +
             " vertical: " + Flag(webCamTexture_->VideoVerticallyMirrored()) +
             " rotation: " + std::to_string(webCamTexture_->VideoRotationAngle()));
  if (RawImage* image = rawImage_.Get()) {
    image->SetCameraTexture(webCamTexture_);
    image->SetColor({1.0F, 1.0F, 1.0F, 1.0F});
    Node& node = image->GetNode();
    node.SetLocalScale(
        {front ? -1.0F : 1.0F, webCamTexture_->VideoVerticallyMirrored() ? -1.0F : 1.0F, 1.0F});
    node.SetLocalEulerAngles(
        {0.0F, 0.0F, static_cast<float>(webCamTexture_->VideoRotationAngle())});
    ShowPreviewFrame(false);
    framePending_ = true;
  }
  ResizeRawImg();
  webCamTexture_->Play();
}

void CameraControl::ShowPreviewFrame(bool shown) const {
  // The preview's frame is an empty panel until there is a picture in it.
  const RawImage* image = rawImage_.Get();
  Node* can = image != nullptr ? image->GetNode().Parent() : nullptr;
  if (Node* frame = can != nullptr ? can->Find("frame") : nullptr) frame->SetActive(shown);
}

void CameraControl::LateUpdate() {
  CameraTexture* camera = webCamTexture_.get();
  // The newest picture not sent yet, whether it came in this frame or while a frame was out:
  // waiting for the next one would lose a camera picture at every reply that misses its frame.
  if (camera == nullptr || camera->PictureVersion() == sentVersion_) return;
  if (framePending_) {
    ShowPreviewFrame(true);
    framePending_ = false;
  }
  const double now = Now();
  if (!isSentImageToServer_ || !services_) return;
  FrameGate& gate = services_->link().Frames();
  if (!gate.MayGo(now)) return;
  const int width = camera->PictureWidth();
  const int height = camera->PictureHeight();
  const std::size_t bytes = CameraPicture::Bytes(width, height);
  if (colorData_.empty()) {
    colorData_.resize(bytes);
    const DeviceInfo& device = DeviceInfo::Shared();
    Log::Debug("webCamTexture：" + std::to_string(width) + "  " + std::to_string(height) + "  " +
               std::to_string(device.ScreenWidth()) + "  " + std::to_string(device.ScreenHeight()));
    EventRegister::Dispatch(ENUM_EVENT::CAMERA_OK);
  } else if (colorData_.size() != bytes) {
    colorData_.resize(bytes);  // the source changed its size
  }
  if (RawImage* image = rawImage_.Get()) {
    if (image->GetCameraTexture() != camera) image->SetCameraTexture(webCamTexture_);
  }
  Diagnostics::imgStartTime = NetClock::UnixMilliseconds();
  if (!camera->ReadPixels(colorData_)) return;
  FrameStages& stages = FrameStages::Shared();
  stages.Begin(now);
  // As captured: the preview's mirroring and rotation are the preview's alone.
  const std::span<const std::uint8_t> jpeg = encoder_.Encode(colorData_, width, height, kQuality);
  stages.Mark(FrameStages::Encoded);

  ++count_;
  if (now - rateSince_ > 1.0) {
    rate_ = count_;
    if (Text* rate = sendImgRateTxt_.Get()) rate->SetValue("Rate: " + std::to_string(count_));
    count_ = 0;
    rateSince_ = now;
  }

  ProtocolEnum code{};
  if (!CodeOf(Phase(), code) || jpeg.empty()) {
    stages.Abandon();
    return;
  }
  auto& picture = std::get<SocketBytes>(frame_[0].value);
  picture.assign(jpeg.begin(), jpeg.end());
  // Not connected: the gate stays open and the next new picture is offered again.
  if (services_->link().SendData(code, frame_)) {
    gate.Sent(now);
    sentVersion_ = camera->PictureVersion();
  } else {
    stages.Abandon();
  }
}

void CameraControl::OnPhase(BodyPhase phase) {
  // The lock is shown on the large preview: it shrinks when the following begins.
  if (phase == BodyPhase::Locked || phase == shownPhase_) return;
  ResizeRawImg();
}

void CameraControl::ResizeRawImg() {
  const BodyPhase phase = Phase();
  shownPhase_ = phase;
  if (phase == BodyPhase::Lock || phase == BodyPhase::Locked) {
    Grow();
  } else {
    Shrink();
  }
}

void CameraControl::Grow() {
  LayoutRect* can = rawImageCan_.Get();
  if (can == nullptr) return;
  // The screen is the canvas the preview lies on, in its layout units.
  LayoutRect::Vec2 screen = Canvas::kReferenceResolution;
  for (const Node* n = &can->GetNode(); n != nullptr; n = n->Parent()) {
    if (const auto* canvas = n->GetComponent<Canvas>()) {
      screen = canvas->ReferenceResolution();
      break;
    }
  }
  MoveCan(screen, {0.0F, 0.0F}, kGrowSeconds);
  if (can->GetNode().ActiveInHierarchy() && services_) services_->tips->Show(kTipWave);
}

void CameraControl::Shrink() {
  if (services_) services_->tips->Hide();
  LayoutRect* can = rawImageCan_.Get();
  const LayoutRect* small = rawImageRect_.Get();
  if (can == nullptr || small == nullptr) return;
  // The lock's large frame belongs to the large preview: it goes with it, and the next action
  // reply draws the small one (until then the small preview shows no stale frame).
  if (Recognition* recognition = can->GetNode().GetComponent<Recognition>()) {
    recognition->ShowRect({}, "green", false);
  }
  // The small frame is a sibling of the container, so its anchored position is where the
  // container goes.
  MoveCan(small->Size(), small->AnchoredPosition(), kShrinkSeconds);
}

void CameraControl::MoveCan(LayoutRect::Vec2 size, LayoutRect::Vec2 position, float seconds) {
  LayoutRect* can = rawImageCan_.Get();
  TweenSystem& tweens = Engine::Current().Tweens();
  tweens.Kill(can);
  tweens.Kill(&can->GetNode());
  tweens.Size(can, size, seconds);
  const LayoutRect::Vec2 from = can->AnchoredPosition();
  tweens.Value(
      0.0F, 1.0F, seconds,
      [can, from, position](float t) {
        can->SetAnchoredPosition(
            {from.x + ((position.x - from.x) * t), from.y + ((position.y - from.y) * t)});
      },
      can);
}

}  // namespace tobbel
