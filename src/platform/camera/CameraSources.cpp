/*
 * Turns a source kind given as text into a camera source object. Each branch either fills source
 * or returns nullptr at once, so the log line at the end can call Describe without a null check.
 * Only "auto" looks for devices and picks between two kinds. A motion script or picture folder is
 * loaded here, so a bad one fails before any camera is opened.
 */
#include "platform/camera/CameraSources.h"

#include "platform/camera/ImageFolderSource.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/camera/V4l2CameraSource.h"
#include "platform/device/Log.h"

namespace tobbel {

std::unique_ptr<CameraSource> CameraSources::Make(std::string_view kind,
                                                  const std::string& location, std::string& error,
                                                  const std::filesystem::path& devices) {
  std::unique_ptr<CameraSource> source;
  std::string why;
  if (kind == "auto") {
    const std::vector<std::filesystem::path> nodes = V4l2CameraSource::VideoNodes(devices);
    if (!nodes.empty()) {
      // The location is not used for "auto": an empty device name leaves the choice to the source.
      source = std::make_unique<V4l2CameraSource>(std::string(), devices);
      why = " (found " + nodes.front().string() + ")";
    } else {
      source = std::make_unique<SyntheticCameraSource>();
      why = " (no video device in " + devices.string() + ")";
    }
  } else if (kind == "v4l2") {
    source = std::make_unique<V4l2CameraSource>(location, devices);
  } else if (kind == "synthetic") {
    if (location.empty()) {
      source = std::make_unique<SyntheticCameraSource>();
    } else {
      std::optional<SyntheticMotion> motion = SyntheticMotion::Load(location, error);
      if (!motion) return nullptr;
      source = std::make_unique<SyntheticCameraSource>(std::move(*motion));
    }
  } else if (kind == "images") {
    std::optional<ImageFolderSource> folder = ImageFolderSource::Make(location, error);
    if (!folder) return nullptr;
    source = std::make_unique<ImageFolderSource>(std::move(*folder));
  } else {
    error = "unknown camera source '" + std::string(kind) + "'";
    return nullptr;
  }
  Log::Debug("camera source: " + source->Describe() + why);
  return source;
}

}  // namespace tobbel
