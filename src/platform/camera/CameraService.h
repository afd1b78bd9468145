#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/camera/CameraDevice.h"
#include "platform/camera/CameraPermission.h"
#include "platform/core/FrameService.h"

namespace tobbel {

class CameraSource;
class CameraTexture;

// The platform's camera service: the run's camera source, the device list, the permission, and
// the frame pump that brings every playing CameraTexture its newest picture. main installs the
// source chosen by --camera and adds the service to the engine; without a source no device is
// listed and the permission is granted (nothing refuses, there is just no camera).
//
// Main thread only.
class CameraService final : public FrameService {
 public:
  using PermissionAnswer = std::function<void(CameraPermission)>;

  [[nodiscard]] static CameraService& Shared();

  CameraService() = default;
  ~CameraService() override;
  CameraService(const CameraService&) = delete;
  CameraService& operator=(const CameraService&) = delete;

  // Replaces the source; textures opened on the old one stop (they keep their last picture).
  void SetSource(std::unique_ptr<CameraSource> source);
  [[nodiscard]] CameraSource* Source() const { return source_.get(); }

  [[nodiscard]] std::vector<CameraDevice> Devices() const;
  [[nodiscard]] bool HasPermission() const;
  // Asks for the permission; the answer comes in a later frame's pump, as a platform dialog's
  // would, never inside this call.
  void RequestPermission(PermissionAnswer answer);

  // Delivers the permission answers asked for before this pump, then brings the playing
  // textures their pictures of this frame.
  void Pump() override;

 private:
  friend class CameraTexture;
  void Add(CameraTexture* texture);
  void Remove(CameraTexture* texture);

  std::unique_ptr<CameraSource> source_;
  std::vector<CameraTexture*> textures_;
  std::vector<PermissionAnswer> pendingAnswers_;
};

}  // namespace tobbel
