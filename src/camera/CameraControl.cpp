#include "camera/CameraControl.h"

#include "camera/Recognition.h"

#include <exception>
#include <string>
#include <utility>

#include "app/Diagnostics.h"
#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "app/LogUtils.h"
#include "app/MusicManager.h"
#include "camera/CameraDeviceWait.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/CameraTexture.h"
#include "platform/device/DeviceInfo.h"
#include "platform/frame/Engine.h"
#include "platform/net/NetClock.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/scene/RawImage.h"
#include "platform/scene/Text.h"
#include "platform/tween/TweenSystem.h"
#include "recognition/SocketManager.h"
#include "screens/ScreenSettings.h"
#include "screens/UIManager.h"
#include "screens/ViewTipsBottom.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

const char* Flag(bool value) {
  return value ? "True" : "False";
}

double Now() {
  return Engine::Current().Time().Time();
}

}  // namespace

void CameraControl::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "CameraControl");
  rawImageCan = s.Child<LayoutRect>("rawImageCan");
  rawImage = s.Child<RawImage>("rawImage");
  rawImageRect = s.Child<LayoutRect>("rawImageRect");
  sendImgRateTxt = s.OptionalChild<Text>("sendImgRateTxt");
  isSentImageToServer = settings.value("isSentImageToServer", isSentImageToServer);
  // The action test scene starts in the action phase (there is no lock there).
  recognitionState = settings.value("recognitionState", recognitionState);
}

void CameraControl::Start() {
  events_.Listen(ENUM_EVENT::ASK_NEW_IMG, Listener::Of(this, &CameraControl::OnAskNewImg));
  events_.Listen(ENUM_EVENT::RECOGNITION_RESULT,
                 Listener::Of(this, &CameraControl::OnRecognitionResult));
  events_.Listen(ENUM_EVENT::RECOGNITION_STATE_CHANGE,
                 Listener::Of(this, &CameraControl::OnRecognitionStateChange));
}

void CameraControl::OnEnable() {
  if (RawImage* image = rawImage.Get()) image->SetEnabled(true);
  if (webCamTexture) {
    webCamTexture->Play();
  } else {
    OpenCamera();
  }
}

void CameraControl::OnDisable() {
  if (webCamTexture) webCamTexture->Pause();
  if (RawImage* image = rawImage.Get()) image->SetEnabled(false);
}

CameraService& CameraControl::Service() const {
  return service_ != nullptr ? *service_ : CameraService::Shared();
}

void CameraControl::OpenCamera() {
  try {
    LogUtils::Log("申请摄像头权限");
    CameraService& service = Service();
    if (service.HasPermission()) {
      LogUtils::Log("已有权限");
      StartRoutine(StartCamera());
      return;
    }
    LogUtils::Log("未获得读取摄像头权限");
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
    LogUtils::Log(std::string("申请摄像头权限 e: ") + e.what());
  }
}

void CameraControl::OnPermission(std::string_view answerLine, bool granted) {
  try {
    LogUtils::Log(answerLine);
    MusicManager::Ins().PlayEffect(kClick);
    if (!granted) return;  // nothing more until the view is shown again
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_CAMERA_PERMISION, "agree"});
    // Hidden before the answer came: the next show asks again (no camera was opened).
    if (IsActiveAndEnabled() && !webCamTexture) StartRoutine(StartCamera());
  } catch (const std::exception& e) {
    LogUtils::Log(std::string("申请摄像头权限 e: ") + e.what());
  }
}

std::size_t CameraControl::ChooseDevice(const std::vector<CameraDevice>& devices) {
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (!devices[i].isFrontFacing) chosen = i;
  }
  return chosen;
}

bool CameraControl::CodeOf(std::int32_t state, ProtocolEnum& code) {
  switch (state) {
    case kFind:
      code = ProtocolEnum::CS_FIND_PLAYER;
      return true;
    case kLock:
      code = ProtocolEnum::CS_LOCK_PLAYER;
      return true;
    case kAction:
      code = ProtocolEnum::CS_ACTION_PLAYER;
      return true;
    default:
      return false;
  }
}

Routine CameraControl::StartCamera() {
  co_await WaitForSeconds(kStartWait);
  CameraService& service = Service();
  std::vector<CameraDevice> devices;
  co_await CameraDeviceWait::Run(service, devices);
  if (devices.empty()) co_return;
  LogUtils::Log("摄像头设备");
  const CameraDevice& chosen = devices[ChooseDevice(devices)];
  // The platform's default camera at its default size, as the game's camera always asks; the
  // choice only tells which way the camera faces.
  webCamTexture = std::make_shared<CameraTexture>(std::string(), 0, 0, service);
  IsFontface = chosen.isFrontFacing;
  LogUtils::Log("id:" + chosen.name + " 是否前置：" + Flag(chosen.isFrontFacing) +
                " vertical: " + Flag(webCamTexture->VideoVerticallyMirrored()) +
                " rotation: " + std::to_string(webCamTexture->VideoRotationAngle()));
  if (RawImage* image = rawImage.Get()) {
    image->SetCameraTexture(webCamTexture);
    image->SetColor({1.0F, 1.0F, 1.0F, 1.0F});
    Node& node = image->GetNode();
    node.SetLocalScale(
        {IsFontface ? -1.0F : 1.0F, webCamTexture->VideoVerticallyMirrored() ? -1.0F : 1.0F, 1.0F});
    node.SetLocalEulerAngles({0.0F, 0.0F, static_cast<float>(webCamTexture->VideoRotationAngle())});
    ShowPreviewFrame(false);
    framePending_ = true;
  }
  ResizeRawImg();
  webCamTexture->Play();
}

void CameraControl::ShowPreviewFrame(bool shown) const {
  // The preview's frame is an empty panel until there is a picture in it.
  const RawImage* image = rawImage.Get();
  Node* can = image != nullptr ? image->GetNode().Parent() : nullptr;
  if (Node* frame = can != nullptr ? can->Find("frame") : nullptr) frame->SetActive(shown);
}

void CameraControl::LateUpdate() {
  CameraTexture* camera = webCamTexture.get();
  if (camera == nullptr || !camera->DidUpdateThisFrame()) return;
  if (framePending_) {
    ShowPreviewFrame(true);
    framePending_ = false;
  }
  const double now = Now();
  if (!isSentImageToServer || !isAskImg) {
    // A reply that never comes must not stop the stream for good.
    if (now - preSentTime > kReplyFallback) isAskImg = true;
    return;
  }
  const int width = camera->PictureWidth();
  const int height = camera->PictureHeight();
  const std::size_t bytes = CameraPicture::Bytes(width, height);
  if (ColorData.empty()) {
    ColorData.resize(bytes);
    const DeviceInfo& device = DeviceInfo::Shared();
    LogUtils::Log("webCamTexture：" + std::to_string(width) + "  " + std::to_string(height) + "  " +
                  std::to_string(device.ScreenWidth()) + "  " +
                  std::to_string(device.ScreenHeight()));
    EventRegister::Dispatch(ENUM_EVENT::CAMERA_OK);
  } else if (ColorData.size() != bytes) {
    ColorData.resize(bytes);  // the source changed its size
  }
  if (RawImage* image = rawImage.Get()) {
    if (image->GetCameraTexture() != camera) image->SetCameraTexture(webCamTexture);
  }
  Diagnostics::imgStartTime = NetClock::UnixMilliseconds();
  if (!camera->ReadPixels(ColorData)) return;
  // As captured: the preview's mirroring and rotation are the preview's alone.
  const std::span<const std::uint8_t> jpeg = encoder_.Encode(ColorData, width, height, kQuality);

  ++count;
  if (now - preTime > 1.0) {
    if (Text* rate = sendImgRateTxt.Get()) rate->SetValue("Rate: " + std::to_string(count));
    count = 0;
    preTime = now;
  }
  preSentTime = now;

  ProtocolEnum code{};
  if (!CodeOf(recognitionState, code) || jpeg.empty()) return;
  auto& picture = std::get<SocketBytes>(frame_[0].value);
  picture.assign(jpeg.begin(), jpeg.end());
  // Not connected: isAskImg stays set and the next new picture is offered again.
  if (SocketManager::Ins().SendData(code, frame_)) isAskImg = false;
}

void CameraControl::OnAskNewImg(const EventData& event) {
  (void)event;
  isAskImg = true;
}

void CameraControl::OnRecognitionResult(const EventData& event) {
  if (event.Data == kLock && recognitionState == kLock) StartRoutine(WaitLockPlayerEffect());
}

void CameraControl::OnRecognitionStateChange(const EventData& event) {
  if (!event.Data || *event.Data == recognitionState) return;
  recognitionState = *event.Data;
  ResizeRawImg();
}

Routine CameraControl::WaitLockPlayerEffect() {
  MusicManager::Ins().PlayEffect(kLockEffect);
  co_await WaitForSeconds(kLockEffectWait);
  recognitionState = kAction;
  ResizeRawImg();
  isAskImg = true;
}

void CameraControl::ResizeRawImg() {
  if (recognitionState == kLock) {
    Grow();
  } else {
    Shrink();
  }
}

void CameraControl::Grow() {
  LayoutRect* can = rawImageCan.Get();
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
  if (can->GetNode().ActiveInHierarchy()) ShowTip(kTipWave);
}

void CameraControl::Shrink() {
  HideTip();
  LayoutRect* can = rawImageCan.Get();
  const LayoutRect* small = rawImageRect.Get();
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
  LayoutRect* can = rawImageCan.Get();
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

void CameraControl::ShowTip(std::string_view text) {
  UIManager* screens = UIManager::Find();
  if (ViewTipsBottom* tips = screens != nullptr ? screens->TipsBottom() : nullptr) {
    tips->ShowTips(text);
  }
}

void CameraControl::HideTip() {
  UIManager* screens = UIManager::Find();
  if (ViewTipsBottom* tips = screens != nullptr ? screens->TipsBottom() : nullptr) {
    tips->HideTips("");
  }
}

}  // namespace tobbel
