#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/camera/CameraSource.h"
#include "platform/camera/CameraStream.h"

namespace tobbel::test {

// A camera source that passes another one's pictures on and keeps the game times at which its
// stream was started: a picture folder's picture N is due N / 30 s after the start.
class TimedPictureSource final : public CameraSource {
 public:
  explicit TimedPictureSource(std::unique_ptr<CameraSource> inner) : inner_(std::move(inner)) {}

  [[nodiscard]] std::vector<CameraDevice> Devices() const override { return inner_->Devices(); }
  [[nodiscard]] CameraPermission CheckPermission() override { return inner_->CheckPermission(); }
  [[nodiscard]] std::unique_ptr<CameraStream> Open(std::string_view device, int width, int height,
                                                   std::string& error) override {
    std::unique_ptr<CameraStream> stream = inner_->Open(device, width, height, error);
    if (!stream) return nullptr;
    return std::make_unique<Stream>(std::move(stream), starts_);
  }
  [[nodiscard]] std::string Describe() const override { return inner_->Describe(); }

  // Shared, so it outlives the source once the camera service owns it.
  [[nodiscard]] std::shared_ptr<const std::vector<double>> Starts() const { return starts_; }

 private:
  class Stream final : public CameraStream {
   public:
    Stream(std::unique_ptr<CameraStream> inner, std::shared_ptr<std::vector<double>> starts)
        : inner_(std::move(inner)), starts_(std::move(starts)) {}
    void Start(double time) override {
      starts_->push_back(time);
      inner_->Start(time);
    }
    void Stop() override { inner_->Stop(); }
    bool Fetch(double time, CameraPicture& into) override { return inner_->Fetch(time, into); }
    [[nodiscard]] int Width() const override { return inner_->Width(); }
    [[nodiscard]] int Height() const override { return inner_->Height(); }

   private:
    std::unique_ptr<CameraStream> inner_;
    std::shared_ptr<std::vector<double>> starts_;
  };

  std::unique_ptr<CameraSource> inner_;
  std::shared_ptr<std::vector<double>> starts_ = std::make_shared<std::vector<double>>();
};

}  // namespace tobbel::test
