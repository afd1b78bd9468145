/*
 * Turns the bytes of an image file into RGBA pixels. The leading bytes choose between TurboJPEG
 * and libpng's simplified API; each path reads the header, checks the size, and only then resizes
 * the picture and decodes into it. A failure gives false and a reason, and once the resize is done
 * it leaves the picture changed.
 */
#include "platform/camera/PictureDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>

namespace tobbel {
namespace {

// Larger pictures are no camera's: refused before any memory is taken for them.
constexpr int kMaxSide = 8192;

// The sides come from the file's header, so both paths ask here before they resize: 8192x8192
// passes and takes 256 MiB as RGBA, 8193x1 does not.
bool SizeOk(int width, int height, std::string& error) {
  if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide) return true;
  error = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " refused";
  return false;
}

}  // namespace

PictureDecoder::PictureDecoder() : jpeg_(tjInitDecompress()) {}

PictureDecoder::~PictureDecoder() {
  if (jpeg_ != nullptr) tjDestroy(jpeg_);
}

bool PictureDecoder::Decode(std::span<const std::uint8_t> bytes, CameraPicture& into,
                            std::string& error) {
  constexpr std::array<std::uint8_t, 3> kJpeg = {0xFF, 0xD8, 0xFF};
  constexpr std::array<std::uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length is compared first because std::equal reads as many bytes as the signature has.
  if (bytes.size() >= kJpeg.size() && std::equal(kJpeg.begin(), kJpeg.end(), bytes.begin()))
    return DecodeJpeg(bytes, into, error);
  if (bytes.size() >= kPng.size() && std::equal(kPng.begin(), kPng.end(), bytes.begin()))
    return DecodePng(bytes, into, error);
  error = "neither JPEG nor PNG";
  return false;
}

bool PictureDecoder::DecodeJpeg(std::span<const std::uint8_t> bytes, CameraPicture& into,
                                std::string& error) {
  if (jpeg_ == nullptr) {
    error = "no JPEG decoder";
    return false;
  }
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  const auto size = static_cast<unsigned long>(bytes.size());  // NOLINT
  if (tjDecompressHeader3(jpeg_, bytes.data(), size, &width, &height, &subsampling, &colorspace) !=
      0) {
    error = std::string("JPEG: ") + tjGetErrorStr2(jpeg_);
    return false;
  }
  if (!SizeOk(width, height, error)) return false;
  into.Resize(width, height);
  if (tjDecompress2(jpeg_, bytes.data(), size, into.rgba.data(), width, width * 4, height,
                    TJPF_RGBA, 0) != 0) {
    error = std::string("JPEG: ") + tjGetErrorStr2(jpeg_);
    return false;
  }
  return true;
}

bool PictureDecoder::DecodePng(std::span<const std::uint8_t> bytes, CameraPicture& into,
                               std::string& error) {
  png_image image{};
  // libpng wants the version set and the rest zero before the read begins.
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    error = std::string("PNG: ") + image.message;
    return false;
  }
  if (!SizeOk(static_cast<int>(image.width), static_cast<int>(image.height), error)) {
    // A begun read holds memory inside libpng, which has to be released when the read is not
    // finished.
    png_image_free(&image);
    return false;
  }
  // Set after the header is read, since that fills in the file's own format; grey or palette files
  // are converted to RGBA by this.
  image.format = PNG_FORMAT_RGBA;
  into.Resize(static_cast<int>(image.width), static_cast<int>(image.height));
  // A row stride of 0 means rows without padding, and no background is needed because alpha is
  // kept.
  if (png_image_finish_read(&image, nullptr, into.rgba.data(), 0, nullptr) == 0) {
    error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace tobbel
