#pragma once

#include <filesystem>
#include <string>

#include "platform/camera/CameraSource.h"

namespace tobbel {

// Webcams through libv4l2, which turns MJPEG, YUYV and the like into RGB. Pictures are taken on
// a capture thread that keeps only the newest (LatestPicture), so the main thread never waits
// on the device. Desktop webcams face the user: every device is front-facing.
//
// The desktop has no camera permission: it is whether the device opens. A device that exists
// but refuses (no rights, busy) is denied, one that can never be a camera (not a capture
// device) denied for good; each denial is logged with the device and why. A device that is not
// there at all refuses nothing: the permission is granted and the device list is empty (a
// webcam plugged in later is listed then).
class V4l2CameraSource final : public CameraSource {
 public:
  // device: a path such as /dev/video0, empty for every capture device in devices (video0,
  // video1, ... by number).
  explicit V4l2CameraSource(std::string device = {}, std::filesystem::path devices = "/dev");

  // The video device files in a folder, by number ("video10" after "video2").
  [[nodiscard]] static std::vector<std::filesystem::path> VideoNodes(
      const std::filesystem::path& devices);
  // The permission that an open failing with this errno means.
  [[nodiscard]] static CameraPermission PermissionForError(int error);

  [[nodiscard]] std::vector<CameraDevice> Devices() const override;
  [[nodiscard]] CameraPermission CheckPermission() override;
  [[nodiscard]] std::unique_ptr<CameraStream> Open(std::string_view device, int width, int height,
                                                   std::string& error) override;
  [[nodiscard]] std::string Describe() const override;

 private:
  std::string device_;
  std::filesystem::path devices_;
  std::string lastDenial_;  // logged once until it changes
};

}  // namespace tobbel
