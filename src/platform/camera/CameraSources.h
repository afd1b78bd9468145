#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/camera/CameraSource.h"

namespace tobbel {

// Makes the run's camera source from the command line's choice:
//   "v4l2" (location: the device, empty for the first), "synthetic" (location: a motion script,
//   empty for the default wave), "images" (location: the folder), and "auto": the webcam when
//   the devices folder holds a video node, else the synthetic camera. Logs one line saying
//   which source it is and, for "auto", why.
class CameraSources {
 public:
  // nullptr with the reason in error for a script or folder that cannot be read, or an unknown
  // kind.
  [[nodiscard]] static std::unique_ptr<CameraSource> Make(
      std::string_view kind, const std::string& location, std::string& error,
      const std::filesystem::path& devices = "/dev");
};

}  // namespace tobbel
