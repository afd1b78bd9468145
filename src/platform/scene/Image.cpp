/*
 * Applies picture settings, with the current values as defaults for missing members.
 */
#include "platform/scene/Image.h"

#include "platform/scene/ColorSetting.h"

namespace tobbel {

void Image::Configure(const nlohmann::json& settings) {
  // Held in a local because reading may throw before any field has changed.
  const Color color = ColorSetting::Read(settings, "color", color_);
  sprite_ = settings.value("sprite", sprite_);
  preserveAspect_ = settings.value("preserveAspect", preserveAspect_);
  enabled_ = settings.value("enabled", enabled_);
  color_ = color;
}

}  // namespace tobbel
