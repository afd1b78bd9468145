/*
 * Reads an optional colour from settings, checking its shape before use and limiting each channel.
 */
#include "platform/scene/ColorSetting.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tobbel {

ColorSetting::Color ColorSetting::Read(const nlohmann::json& settings, const char* name,
                                       const Color& fallback) {
  const auto it = settings.find(name);
  if (it == settings.end()) return fallback;
  const auto malformed = [name] {
    return std::invalid_argument(std::string("\"") + name + "\" must be [r, g, b] or [r, g, b, a]");
  };
  if (!it->is_array() || it->size() < 3 || it->size() > 4) throw malformed();
  // Starts opaque, so a list of three leaves alpha at 1.
  Color color = {1.0F, 1.0F, 1.0F, 1.0F};
  for (size_t i = 0; i < it->size(); ++i) {
    if (!it->at(i).is_number()) throw malformed();
    // Out-of-range numbers are accepted: 1.5 becomes 1 and -0.2 becomes 0.
    color[i] = std::clamp(it->at(i).get<float>(), 0.0F, 1.0F);
  }
  return color;
}

}  // namespace tobbel
