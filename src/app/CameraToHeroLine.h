#pragma once

#include <optional>
#include <string>

namespace tobbel {

// The camera-to-hero figure as a family reads it: whole milliseconds, a word when it is over what
// a move should take, and plainly nothing before the first picture is answered.
class CameraToHeroLine {
 public:
  static constexpr double kSlowSeconds = 0.1;

  // "camera to hero: 85 ms"
  [[nodiscard]] static std::string English(std::optional<double> seconds);
  // The same line for the Chinese screens.
  [[nodiscard]] static std::string Chinese(std::optional<double> seconds);
};

}  // namespace tobbel
