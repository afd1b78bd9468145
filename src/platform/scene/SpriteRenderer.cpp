#include "platform/scene/SpriteRenderer.h"

#include "platform/scene/ColorSetting.h"

namespace tobbel {

void SpriteRenderer::Configure(const nlohmann::json& settings) {
  // The colour is read first: a malformed one throws before anything is applied.
  const Color color = ColorSetting::Read(settings, "color", color_);
  sprite_ = settings.value("sprite", sprite_);
  sortingOrder_ = settings.value("sortingOrder", sortingOrder_);
  flipX_ = settings.value("flipX", flipX_);
  color_ = color;
}

}  // namespace tobbel
