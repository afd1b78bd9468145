#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera/CameraDevice.h"
#include "platform/camera/CameraPermission.h"
#include "platform/camera/CameraStream.h"

namespace tobbel {

// Where the run's camera pictures come from (a webcam, drawn pictures, a picture folder).
// Main thread only.
class CameraSource {
 public:
  // Asked for when a texture names no size.
  static constexpr int kDefaultWidth = 640;
  static constexpr int kDefaultHeight = 480;

  virtual ~CameraSource() = default;

  [[nodiscard]] virtual std::vector<CameraDevice> Devices() const = 0;
  // What the platform's permission answers now; a denial is logged with its reason.
  [[nodiscard]] virtual CameraPermission CheckPermission() = 0;
  // Opens a device by name (empty: the first one) asking for a size (the source may give
  // another). nullptr with a reason in error when it cannot.
  [[nodiscard]] virtual std::unique_ptr<CameraStream> Open(std::string_view device, int width,
                                                           int height, std::string& error) = 0;
  // For the log: what the source is.
  [[nodiscard]] virtual std::string Describe() const = 0;
};

}  // namespace tobbel
