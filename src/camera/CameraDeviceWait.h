#pragma once

#include <vector>

#include "platform/camera/CameraDevice.h"
#include "platform/routine/Routine.h"

namespace tobbel {

class CameraService;

// The wait for the camera's device list, which a platform may fill late (a webcam still being
// set up): looked at at once, then once a second, kTries more times. With none found it logs so.
class CameraDeviceWait {
 public:
  static constexpr int kTries = 30;

  // Runs inside the caller's routine (co_await); devices holds the list found, maybe empty.
  [[nodiscard]] static Routine Run(CameraService& service, std::vector<CameraDevice>& devices);
};

}  // namespace tobbel
