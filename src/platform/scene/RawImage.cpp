/*
 * Numbers each image, checks pixel buffers before taking them over, and reads the image's
 * settings.
 */
#include "platform/scene/RawImage.h"

#include <stdexcept>

#include "platform/scene/ColorSetting.h"

namespace tobbel {
namespace {

// Main thread only, as every component.
std::uint64_t nextId = 1;

}  // namespace

RawImage::RawImage() : id_(nextId++) {}

void RawImage::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // A 2 x 3 image needs exactly 24 bytes; 0 x 0 with no bytes passes, 0 x 3 does not. Throwing
  // before any assignment keeps the old picture.
  if (width < 0 || height < 0 || (width == 0) != (height == 0) ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U) {
    throw std::invalid_argument("RawImage::SetPixels: the buffer does not match the size");
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

void RawImage::Configure(const nlohmann::json& settings) {
  // Read before the assignments, so a malformed colour throws with the image unchanged.
  const Color color = ColorSetting::Read(settings, "color", color_);
  texture_ = settings.value("texture", texture_);
  enabled_ = settings.value("enabled", enabled_);
  color_ = color;
}

}  // namespace tobbel
