/*
 * Measures what a camera frame costs on the device by timing the read, the copy and the JPEG
 * encoding separately. Start runs a routine that gets the permission, waits for the devices and
 * opens one; a refusal or an empty device list ends it with no camera. LateUpdate shares
 * webCamTexture with that routine and idles while it is null or has no picture size. The JPEG is
 * dropped, so the timings in the log and the rate label are the results.
 */
#include "camera/Camcamtest.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/ScreenSettings.h"
#include "camera/CameraControl.h"
#include "camera/CameraDeviceWait.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/CameraTexture.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/net/NetClock.h"
#include "platform/scene/Node.h"
#include "platform/scene/RawImage.h"
#include "platform/scene/Text.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

// Milliseconds of real time since `from` (the scene measures the work itself, not frames).
std::string MillisSince(double from) {
  return std::to_string((NetClock::Seconds() - from) * 1000.0);
}

}  // namespace

void Camcamtest::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "Camcamtest");
  rawImage = s.Child<RawImage>("rawImage");
  sendImgRateTxt = s.OptionalChild<Text>("sendImgRateTxt");
}

CameraService& Camcamtest::Service() const {
  return service_ != nullptr ? *service_ : CameraService::Shared();
}

void Camcamtest::Start() {
  StartRoutine(StartCamera());
}

Routine Camcamtest::StartCamera() {
  CameraService& service = Service();
  if (!service.HasPermission()) {
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_CAMERA_PERMISION, "open"});
    // Shared with the callback, so an answer that comes after the routine has ended still has
    // somewhere to be written.
    auto answer = std::make_shared<std::optional<CameraPermission>>();
    service.RequestPermission([answer](CameraPermission p) { *answer = p; });
    co_await WaitUntil([answer] { return answer->has_value(); });
    if (**answer == CameraPermission::Granted)
      UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_CAMERA_PERMISION, "agree"});
  }
  // Asks the service again instead of reading the answer, so one check serves both the permission
  // held from the start and the one just requested.
  if (!service.HasPermission()) {
    Log::Debug("未获得读取摄像头权限");
    co_return;
  }
  std::vector<CameraDevice> devices;
  co_await CameraDeviceWait::Run(service, devices);
  if (devices.empty()) co_return;
  Log::Debug("摄像头设备");
  // The last device that does not face front wins, or the first if all do: front, back, back gives
  // index 2.
  const CameraDevice& chosen = devices[CameraControl::ChooseDevice(devices)];
  webCamTexture = std::make_shared<CameraTexture>(chosen.name, Width, Height, service);
  if (RawImage* image = rawImage.Get()) {
    image->SetCameraTexture(webCamTexture);
    image->SetColor({1.0F, 1.0F, 1.0F, 1.0F});
    // A scale of -1 flips an axis: x for a front-facing camera, y for a picture delivered upside
    // down. The pixels read in LateUpdate are not changed by it.
    image->GetNode().SetLocalScale({chosen.isFrontFacing ? -1.0F : 1.0F,
                                    webCamTexture->VideoVerticallyMirrored() ? -1.0F : 1.0F, 1.0F});
    image->GetNode().SetLocalEulerAngles(
        {0.0F, 0.0F, static_cast<float>(webCamTexture->VideoRotationAngle())});
  }
  webCamTexture->Play();
}

void Camcamtest::LateUpdate() {
  CameraTexture* camera = webCamTexture.get();
  if (camera == nullptr) return;
  const int width = camera->PictureWidth();
  const int height = camera->PictureHeight();
  if (width <= 0 || height <= 0) return;  // no picture yet
  const std::size_t bytes = CameraPicture::Bytes(width, height);
  // True for the first picture and after a change of size. Both buffers must be resized together,
  // because the copy below writes as many bytes as ColorData holds.
  if (ColorData.size() != bytes) {
    ColorData.resize(bytes);
    CamTexture2D.resize(bytes);
    const DeviceInfo& device = DeviceInfo::Shared();
    Log::Debug("webCamTexture：" + std::to_string(width) + "  " + std::to_string(height) + "  " +
               std::to_string(device.ScreenWidth()) + "  " + std::to_string(device.ScreenHeight()));
  }
  double t = NetClock::Seconds();
  // A failed read ends the frame before it is timed or counted.
  if (!camera->ReadPixels(ColorData)) return;
  Log::Debug("---------- GetPixels32: " + MillisSince(t));
  t = NetClock::Seconds();
  std::copy(ColorData.begin(), ColorData.end(), CamTexture2D.begin());
  Log::Debug("-------------- SetPixels32: " + MillisSince(t));
  t = NetClock::Seconds();
  (void)encoder_.Encode(CamTexture2D, width, height, CameraControl::kQuality);
  Log::Debug("------------------ EncodeToJPG: " + MillisSince(t));

  ++count;
  const double now = Engine::Current().Time().Time();
  // The window closes at the first encoded frame more than a second after the last reset. Reset at
  // 10.0, frames at 10.25, 10.5, 10.75, 11.0 and 11.25 show "Rate: 5".
  if (now - preTime > 1.0) {
    if (Text* rate = sendImgRateTxt.Get()) rate->SetValue("Rate: " + std::to_string(count));
    count = 0;
    preTime = now;
  }
}

}  // namespace tobbel
