#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tobbel::recognizer {

// Decodes a picture with libturbojpeg to tell whether it is a JPEG, and how large. The handle and
// the pixel buffer are kept from one picture to the next.
class JpegProbe {
 public:
  struct Size {
    int width = 0;
    int height = 0;
  };

  JpegProbe();
  ~JpegProbe();
  JpegProbe(const JpegProbe&) = delete;
  JpegProbe& operator=(const JpegProbe&) = delete;

  // The picture's size when it decodes whole; nothing otherwise.
  [[nodiscard]] std::optional<Size> Decode(std::span<const std::uint8_t> jpeg);
  // The size its header declares, nothing decoded; nothing when there is no JPEG header.
  [[nodiscard]] std::optional<Size> Header(std::span<const std::uint8_t> jpeg);

 private:
  void* handle_;
  std::vector<unsigned char> pixels_;
};

}  // namespace tobbel::recognizer
