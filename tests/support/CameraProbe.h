#pragma once

#include <cstdint>
#include <vector>

#include "camera/CameraControl.h"

namespace tobbel::test {

// What the tests set or read of the camera view beyond its settings.
struct CameraProbe {
  static void SetSending(CameraControl& camera, bool on) { camera.isSentImageToServer_ = on; }
  [[nodiscard]] static const std::vector<std::uint8_t>& Pixels(const CameraControl& camera) {
    return camera.colorData_;
  }
};

}  // namespace tobbel::test
