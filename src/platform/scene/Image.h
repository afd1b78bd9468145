#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace tobbel {

// A picture on the screen layer, stretched over its node's layout rectangle (or fitted inside
// it with preserveAspect). Data only; the desktop renderer reads it, headless keeps it.
class Image : public Component {
 public:
  using Color = std::array<float, 4>;  // r, g, b, a in 0..1

  [[nodiscard]] const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string_view path) { sprite_.assign(path); }
  [[nodiscard]] const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  [[nodiscard]] bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }
  // A disabled image is not drawn; its node and children are.
  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Settings: "sprite" (picture path), "color" ([r,g,b] or [r,g,b,a]), "preserveAspect",
  // "enabled" (bools). A bad colour throws std::invalid_argument and nothing is applied.
  void Configure(const nlohmann::json& settings) override;

 private:
  std::string sprite_;
  Color color_ = {1.0F, 1.0F, 1.0F, 1.0F};
  bool preserveAspect_ = false;
  bool enabled_ = true;
};

}  // namespace tobbel
