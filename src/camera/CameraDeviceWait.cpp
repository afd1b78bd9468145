/*
 * Fills the caller's list by polling the service, suspending between looks, so an empty result
 * comes only after about 30 seconds.
 */
#include "camera/CameraDeviceWait.h"

#include "platform/camera/CameraService.h"
#include "platform/device/Log.h"

namespace tobbel {

Routine CameraDeviceWait::Run(CameraService& service, std::vector<CameraDevice>& devices) {
  devices = service.Devices();
  for (int tries = 0; devices.empty() && tries < kTries; ++tries) {
    co_await WaitForSeconds(1.0);
    devices = service.Devices();
  }
  if (devices.empty()) Log::Debug("没有摄像头设备，请检查");
}

}  // namespace tobbel
