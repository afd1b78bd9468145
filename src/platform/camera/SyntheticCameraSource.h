#pragma once

#include "platform/camera/CameraSource.h"
#include "platform/camera/SyntheticMotion.h"

namespace tobbel {

// Pictures drawn in memory at kPicturesPerSecond on the game clock: a room and a child moving
// as its SyntheticMotion says. One front-facing device; the permission is always granted.
class SyntheticCameraSource final : public CameraSource {
 public:
  static constexpr const char* kDeviceName = "synthetic";
  static constexpr double kPicturesPerSecond = 30.0;

  explicit SyntheticCameraSource(SyntheticMotion motion = SyntheticMotion::Default())
      : motion_(std::move(motion)) {}

  [[nodiscard]] std::vector<CameraDevice> Devices() const override;
  [[nodiscard]] CameraPermission CheckPermission() override { return CameraPermission::Granted; }
  [[nodiscard]] std::unique_ptr<CameraStream> Open(std::string_view device, int width, int height,
                                                   std::string& error) override;
  [[nodiscard]] std::string Describe() const override { return "synthetic camera"; }

 private:
  SyntheticMotion motion_;
};

}  // namespace tobbel
