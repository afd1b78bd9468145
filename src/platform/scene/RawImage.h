#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace tobbel {

class CameraTexture;

// A texture on the screen layer, stretched over its node's layout rectangle: a live camera
// texture (the preview), pixels handed in by game code, or a picture resource, the first of
// them that is there. Data only; the desktop renderer uploads the pixels again whenever their
// version (or the camera's picture) changes, into one texture per image that lasts; headless
// the camera texture is only kept.
class RawImage : public Component {
 public:
  using Color = std::array<float, 4>;  // r, g, b, a in 0..1

  RawImage();

  [[nodiscard]] const std::string& Texture() const { return texture_; }
  void SetTexture(std::string_view path) { texture_.assign(path); }
  [[nodiscard]] const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Rows top to bottom, 4 bytes per pixel in the order r, g, b, a. A buffer that does not hold
  // width * height pixels is refused (std::invalid_argument); an empty one with 0 x 0 clears.
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  [[nodiscard]] bool HasPixels() const { return width_ > 0 && height_ > 0; }
  [[nodiscard]] int PixelWidth() const { return width_; }
  [[nodiscard]] int PixelHeight() const { return height_; }
  [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Grows with every SetPixels.
  [[nodiscard]] std::uint64_t PixelsVersion() const { return version_; }
  // Unique over the process's life, so a renderer's cache never mistakes a new image for a
  // freed one at the same address.
  [[nodiscard]] std::uint64_t Id() const { return id_; }

  // The camera whose picture is shown; nullptr to show the pixels or the picture again.
  void SetCameraTexture(std::shared_ptr<const CameraTexture> camera) {
    camera_ = std::move(camera);
  }
  [[nodiscard]] const CameraTexture* GetCameraTexture() const { return camera_.get(); }

  // Settings: "texture" (picture path), "color" ([r,g,b] or [r,g,b,a]), "enabled" (bool).
  void Configure(const nlohmann::json& settings) override;

 private:
  std::string texture_;
  Color color_ = {1.0F, 1.0F, 1.0F, 1.0F};
  bool enabled_ = true;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::shared_ptr<const CameraTexture> camera_;
  std::uint64_t version_ = 0;
  std::uint64_t id_;
};

}  // namespace tobbel
