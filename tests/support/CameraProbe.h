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
  // As if the picture the view holds had not gone yet (a benchmark's next picture).
  static void ForgetSent(CameraControl& camera) { camera.sentVersion_ = 0; }
};

}  // namespace tobbel::test
