/*
 * Keeps one camera stream and the last picture it delivered. The constructor registers the texture
 * with its service, Play opens the stream when there is none and starts it, and Advance, called
 * from the service's pump, fetches into picture_. Pause stops the stream but keeps it open, so the
 * next Play only starts it again. Detach cuts the tie to the service and drops the stream, while
 * picture_ stays readable.
 */
#include "platform/camera/CameraTexture.h"

#include <algorithm>

#include "platform/camera/CameraService.h"
#include "platform/camera/CameraSource.h"
#include "platform/core/GameTime.h"
#include "platform/device/Log.h"

namespace tobbel {
namespace {

double Now() {
  const GameTime* time = GameTime::CurrentOrNull();
  return time != nullptr ? time->Time() : 0.0;
}

}  // namespace

CameraTexture::CameraTexture(std::string device, int requestedWidth, int requestedHeight,
                             CameraService& service)
    : service_(&service),
      device_(std::move(device)),
      requestedWidth_(requestedWidth > 0 ? requestedWidth : CameraSource::kDefaultWidth),
      requestedHeight_(requestedHeight > 0 ? requestedHeight : CameraSource::kDefaultHeight) {
  service_->Add(this);
}

CameraTexture::~CameraTexture() {
  if (stream_ && started_) stream_->Stop();
  if (service_ != nullptr) service_->Remove(this);
}

void CameraTexture::Play() {
  if (playing_) return;
  if (!stream_) {
    // A detached texture has no service, so its Play ends in the same error as a missing source.
    CameraSource* source = service_ != nullptr ? service_->Source() : nullptr;
    if (source == nullptr) {
      Log::Error("camera: no camera source to open '" + device_ + "'");
      return;
    }
    std::string error;
    stream_ = source->Open(device_, requestedWidth_, requestedHeight_, error);
    if (!stream_) {
      Log::Error("camera: cannot open '" + device_ + "': " + error);
      return;
    }
    Log::Debug("camera: opened " + (device_.empty() ? source->Describe() : device_) + " at " +
               std::to_string(stream_->Width()) + "x" + std::to_string(stream_->Height()));
  }
  stream_->Start(Now());
  started_ = true;
  playing_ = true;
}

void CameraTexture::Pause() {
  if (!playing_) return;
  playing_ = false;
  didUpdate_ = false;
  if (stream_ && started_) stream_->Stop();
  started_ = false;
}

int CameraTexture::Width() const {
  // Once the stream is gone, the size of the last picture answers, which is 0 when none ever
  // arrived.
  return stream_ ? stream_->Width() : picture_.width;
}

int CameraTexture::Height() const {
  return stream_ ? stream_->Height() : picture_.height;
}

int CameraTexture::VideoRotationAngle() const {
  return stream_ ? stream_->RotationAngle() : 0;
}

bool CameraTexture::VideoVerticallyMirrored() const {
  return stream_ && stream_->VerticallyMirrored();
}

bool CameraTexture::ReadPixels(std::span<std::uint8_t> rgba) const {
  if (picture_.rgba.empty() || rgba.size() != picture_.rgba.size()) return false;
  std::copy(picture_.rgba.begin(), picture_.rgba.end(), rgba.begin());
  return true;
}

void CameraTexture::Advance(double time) {
  // Cleared first, so the flag is true only after a pump whose Fetch brought a picture.
  didUpdate_ = false;
  if (!playing_ || !stream_) return;
  if (stream_->Fetch(time, picture_)) {
    didUpdate_ = true;
    ++version_;
  }
}

void CameraTexture::Detach() {
  if (stream_ && started_) stream_->Stop();
  started_ = false;
  // The service detaches its textures before it lets its source go, so the stream ends here while
  // that source still exists.
  stream_.reset();
  service_ = nullptr;
  playing_ = false;
  didUpdate_ = false;
}

}  // namespace tobbel
