/*
 * Compresses RGBA pictures to JPEG through the TurboJPEG library, into one output buffer that is
 * kept between calls and replaced only when a picture needs more room. The returned span points
 * into that buffer, so the next call may overwrite or free what it shows. Failures are logged and
 * answered with an empty span.
 */
#include "platform/camera/JpegEncoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <string>

#include "platform/camera/CameraPicture.h"
#include "platform/device/Log.h"

namespace tobbel {

JpegEncoder::JpegEncoder() : handle_(tjInitCompress()) {
  if (handle_ == nullptr) Log::Error(std::string("jpeg: no encoder: ") + tjGetErrorStr2(nullptr));
}

JpegEncoder::~JpegEncoder() {
  if (buffer_ != nullptr) tjFree(buffer_);
  if (handle_ != nullptr) tjDestroy(handle_);
}

std::span<const std::uint8_t> JpegEncoder::Encode(std::span<const std::uint8_t> rgba, int width,
                                                  int height, int quality) {
  if (handle_ == nullptr) return {};
  if (width <= 0 || height <= 0 || rgba.size() != CameraPicture::Bytes(width, height)) {
    Log::Error("jpeg: " + std::to_string(rgba.size()) + " bytes are no " + std::to_string(width) +
               "x" + std::to_string(height) + " RGBA picture");
    return {};
  }
  // The worst case for the size: the encoder never has to grow the buffer itself.
  const unsigned long needed = tjBufSize(width, height, TJSAMP_420);  // NOLINT
  if (needed > capacity_) {
    // The old bytes are of no use any more, so the buffer is freed and allocated anew instead of
    // being copied over.
    if (buffer_ != nullptr) tjFree(buffer_);
    buffer_ = tjAlloc(static_cast<int>(needed));
    // After a failed allocation the capacity is 0, so the next call tries again.
    capacity_ = buffer_ != nullptr ? needed : 0;
    if (buffer_ == nullptr) {
      Log::Error("jpeg: no memory for the output");
      return {};
    }
  }
  // Goes in as the room in the buffer and comes back as the length of the JPEG.
  unsigned long size = capacity_;  // NOLINT
  unsigned char* out = buffer_;
  if (tjCompress2(handle_, rgba.data(), width, width * 4, height, TJPF_RGBA, &out, &size,
                  TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_NOREALLOC) != 0) {
    Log::Error(std::string("jpeg: ") + tjGetErrorStr2(handle_));
    return {};
  }
  return {buffer_, static_cast<std::size_t>(size)};
}

}  // namespace tobbel
