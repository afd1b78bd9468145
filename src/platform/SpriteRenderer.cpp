/*
 * Reads a sprite's settings from JSON; an absent key keeps the member's present value.
 */
#include "platform/SpriteRenderer.h"

#include <algorithm>
#include <stdexcept>

namespace tobbel {

void SpriteRenderer::Configure(const nlohmann::json& settings) {
  sprite_ = settings.value("sprite", sprite_);
  sortingOrder_ = settings.value("sortingOrder", sortingOrder_);
  flipX_ = settings.value("flipX", flipX_);
  if (const auto it = settings.find("color"); it != settings.end()) {
    if (!it->is_array() || it->size() < 3 || it->size() > 4) {
      throw std::invalid_argument("\"color\" must be [r, g, b] or [r, g, b, a]");
    }
    // Filled apart from color_, so a non-numeric channel throws with the old colour intact; [2,
    // 0.5, -1] becomes 1, 0.5, 0 with alpha 1.
    Color color = {1.0F, 1.0F, 1.0F, 1.0F};
    for (size_t i = 0; i < it->size(); ++i) {
      color[i] = std::clamp(it->at(i).get<float>(), 0.0F, 1.0F);
    }
    color_ = color;
  }
}

}  // namespace tobbel
