#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace tobbel {

// A picture drawn at its node: the picture's resource path, the draw order among sprites, a tint
// and a horizontal mirror. Data only; the desktop renderer reads it, headless keeps it.
class SpriteRenderer : public Component {
 public:
  using Color = std::array<float, 4>;  // r, g, b, a in 0..1

  [[nodiscard]] const std::string& Sprite() const { return sprite_; }
  // Assigns in place, so a path no longer than any earlier one reuses the storage (the
  // animation player swaps pictures every frame and reserves the longest beforehand).
  void SetSprite(std::string_view path) { sprite_.assign(path); }
  void ReserveSprite(size_t length) { sprite_.reserve(length); }

  [[nodiscard]] int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  [[nodiscard]] const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  [[nodiscard]] bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }

  // Settings: "sprite" (picture path), "sortingOrder" (int), "color" ([r,g,b,a], 0..1; a may be
  // left out and stays 1), "flipX" (bool). A malformed colour throws std::invalid_argument and
  // nothing is applied.
  void Configure(const nlohmann::json& settings) override;

 private:
  std::string sprite_;
  int sortingOrder_ = 0;
  Color color_ = {1.0F, 1.0F, 1.0F, 1.0F};
  bool flipX_ = false;
};

}  // namespace tobbel
