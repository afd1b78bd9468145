#pragma once

#include <filesystem>
#include <optional>

#include "platform/camera/CameraSource.h"

namespace tobbel {

// The JPEG and PNG files of a folder (.jpg, .jpeg, .png in any case) as a camera: in name
// order at kPicturesPerSecond of game time from the start (or the rate given), looping. The files
// are read when opened and decoded one at a time as they come up. Every picture must have the first
// one's size; another is logged once and skipped. One front-facing device; the permission is always
// granted.
class ImageFolderSource final : public CameraSource {
 public:
  static constexpr double kPicturesPerSecond = 30.0;

  // nullopt with the reason in error when the folder cannot be read or holds no picture file.
  [[nodiscard]] static std::optional<ImageFolderSource> Make(
      const std::filesystem::path& folder, std::string& error,
      double picturesPerSecond = kPicturesPerSecond);

  [[nodiscard]] const std::vector<std::filesystem::path>& Files() const { return files_; }

  [[nodiscard]] std::vector<CameraDevice> Devices() const override;
  [[nodiscard]] CameraPermission CheckPermission() override { return CameraPermission::Granted; }
  [[nodiscard]] std::unique_ptr<CameraStream> Open(std::string_view device, int width, int height,
                                                   std::string& error) override;
  [[nodiscard]] std::string Describe() const override;

 private:
  ImageFolderSource(std::filesystem::path folder, std::vector<std::filesystem::path> files,
                    double picturesPerSecond)
      : folder_(std::move(folder)), files_(std::move(files)), rate_(picturesPerSecond) {}

  std::filesystem::path folder_;
  std::vector<std::filesystem::path> files_;  // by name
  double rate_;
};

}  // namespace tobbel
