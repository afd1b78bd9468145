#pragma once

#include <cstdint>
#include <span>

namespace tobbel {

// Encodes RGBA pictures as baseline JPEG (4:2:0). One encoder handle and one output buffer,
// sized for the largest picture so far, serve every frame: after the first picture of a size
// encoding allocates nothing.
//
// One thread at a time.
class JpegEncoder {
 public:
  static constexpr int kDefaultQuality = 75;

  JpegEncoder();
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // rgba: width * height pixels, rows top to bottom; quality 1..100 (clamped). The bytes stay
  // valid until the next Encode. Empty, with an error line, when the picture cannot be encoded.
  [[nodiscard]] std::span<const std::uint8_t> Encode(std::span<const std::uint8_t> rgba, int width,
                                                     int height, int quality = kDefaultQuality);

 private:
  void* handle_ = nullptr;
  unsigned char* buffer_ = nullptr;
  unsigned long capacity_ = 0;  // NOLINT: turbojpeg's own size type
};

}  // namespace tobbel
