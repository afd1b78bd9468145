#pragma once

#include <array>

#include <nlohmann/json.hpp>

namespace tobbel {

// Colour members of component settings: [r, g, b] or [r, g, b, a], each clamped to 0..1, alpha
// 1 when left out.
class ColorSetting {
 public:
  using Color = std::array<float, 4>;

  // The member's colour, or fallback when the settings have no such member; anything else than
  // three or four numbers throws std::invalid_argument naming the member.
  [[nodiscard]] static Color Read(const nlohmann::json& settings, const char* name,
                                  const Color& fallback);
};

}  // namespace tobbel
