#include "JpegProbe.h"

#include <turbojpeg.h>

namespace tobbel::recognizer {
namespace {

constexpr tjscalingfactor kEighth{1, 8};

}  // namespace

JpegProbe::JpegProbe() : handle_(tjInitDecompress()) {}

JpegProbe::~JpegProbe() {
  if (handle_ != nullptr) tjDestroy(handle_);
}

std::optional<JpegProbe::Size> JpegProbe::Header(std::span<const std::uint8_t> jpeg) {
  if (handle_ == nullptr || jpeg.empty()) return std::nullopt;
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle_, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &width,
                          &height, &subsampling, &colorspace) != 0)
    return std::nullopt;
  return Size{width, height};
}

std::optional<JpegProbe::Size> JpegProbe::Decode(std::span<const std::uint8_t> jpeg) {
  if (handle_ == nullptr || jpeg.empty()) return std::nullopt;
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  const auto size = static_cast<unsigned long>(jpeg.size());
  if (tjDecompressHeader3(handle_, jpeg.data(), size, &width, &height, &subsampling, &colorspace) !=
      0)
    return std::nullopt;
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return std::nullopt;
  // Every entropy-coded byte is still decoded, so a cut or corrupt picture is found; only the
  // pixels come out an eighth of the size, grey, which is all the check needs and keeps the reply
  // to a frame fast.
  const int scaledWidth = TJSCALED(width, kEighth);
  const int scaledHeight = TJSCALED(height, kEighth);
  pixels_.resize(static_cast<std::size_t>(scaledWidth) * static_cast<std::size_t>(scaledHeight));
  // Warnings (a few stray bytes) still give a picture; errors do not.
  if (tjDecompress2(handle_, jpeg.data(), size, pixels_.data(), scaledWidth, 0, scaledHeight,
                    TJPF_GRAY, TJFLAG_FASTDCT) != 0 &&
      tjGetErrorCode(handle_) == TJERR_FATAL)
    return std::nullopt;
  return Size{width, height};
}

}  // namespace tobbel::recognizer
