/*
 * Polls the service, replacing the caller's list at each look; a list still empty at the end means
 * about 30 seconds passed without a camera.
 */
#include "camera/CameraDeviceWait.h"

#include "app/LogUtils.h"
#include "platform/camera/CameraService.h"

namespace tobbel {

Routine CameraDeviceWait::Run(CameraService& service, std::vector<CameraDevice>& devices) {
  devices = service.Devices();
  for (int tries = 0; devices.empty() && tries < kTries; ++tries) {
    co_await WaitForSeconds(1.0);
    devices = service.Devices();
  }
  if (devices.empty()) LogUtils::Log("没有摄像头设备，请检查");
}

}  // namespace tobbel
