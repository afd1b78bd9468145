/*
 * A camera that draws its own pictures: the stream asks the motion for the pose at a tick of the
 * game clock and lets the painter draw it. Pictures come only between Start and Stop. A stream
 * refers to the motion inside its source, so the source must outlive the streams it opened.
 */
#include "platform/camera/SyntheticCameraSource.h"

#include <cmath>
#include <cstdint>

namespace tobbel {
namespace {

class SyntheticStream final : public CameraStream {
 public:
  SyntheticStream(const SyntheticMotion& motion, int width, int height)
      : motion_(motion), width_(width), height_(height) {}

  void Start(double /*time*/) override { started_ = true; }
  void Stop() override { started_ = false; }
  bool Fetch(double time, CameraPicture& into) override {
    if (!started_) return false;
    // Pictures stand at whole 30ths of a second of the game clock.
    const auto tick =
        static_cast<std::int64_t>(std::floor(time * SyntheticCameraSource::kPicturesPerSecond));
    // One picture per tick: times 1.00 and 1.02 both fall on tick 30, so the second call yields
    // nothing, and 1.04 gives tick 31.
    if (tick == lastTick_) return false;
    lastTick_ = tick;
    into.Resize(width_, height_);
    // Posed at the tick's own time rather than the caller's, so a tick looks the same at whatever
    // moment it is fetched.
    const SyntheticFigure figure =
        motion_.PoseAt(static_cast<double>(tick) / SyntheticCameraSource::kPicturesPerSecond);
    painter_.Paint({&figure, 1}, SyntheticLook{}, into);
    return true;
  }
  [[nodiscard]] int Width() const override { return width_; }
  [[nodiscard]] int Height() const override { return height_; }

 private:
  const SyntheticMotion& motion_;
  SyntheticPainter painter_;
  int width_;
  int height_;
  bool started_ = false;
  // Lies before tick 0, so a fetch at time 0 gives a picture.
  std::int64_t lastTick_ = -1;
};

}  // namespace

std::vector<CameraDevice> SyntheticCameraSource::Devices() const {
  return {{kDeviceName, true}};
}

std::unique_ptr<CameraStream> SyntheticCameraSource::Open(std::string_view device, int width,
                                                          int height, std::string& error) {
  if (!device.empty() && device != kDeviceName) {
    error = "no such device (the synthetic camera is '" + std::string(kDeviceName) + "')";
    return nullptr;
  }
  // Each side falls back to its default by itself when it is zero or negative.
  return std::make_unique<SyntheticStream>(motion_, width > 0 ? width : kDefaultWidth,
                                           height > 0 ? height : kDefaultHeight);
}

}  // namespace tobbel
