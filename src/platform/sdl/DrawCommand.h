#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tobbel {

class RawImage;

// One thing to draw in a frame, already placed in window pixels (y down). Built fresh every
// frame from the scene; the texts and paths it points at live in the scene's components (or the
// toast) and stay valid until the frame is drawn.
struct DrawCommand {
  enum class Kind : std::uint8_t {
    Picture,  // source: picture resource path
    Pixels,   // pixels: a raw image's own pixels
    Text,     // source: the text; width: the wrap width, 0 for none
    Toast,    // source: the message; drawn on a dark box
  };
  using Color = std::array<float, 4>;
  // A window-pixel rectangle the command is cut to (a masked viewport); off: the whole window.
  struct Clip {
    bool on = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const Clip&) const = default;
  };

  Kind kind = Kind::Picture;
  std::string_view source;
  const RawImage* pixels = nullptr;
  float centerX = 0.0F;
  float centerY = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  float angle = 0.0F;  // degrees, clockwise on the screen, about the centre
  bool flipX = false;
  bool flipY = false;
  Color color = {1.0F, 1.0F, 1.0F, 1.0F};
  int fontPixels = 0;      // texts only
  bool alignLeft = false;  // texts: the lines start at the left edge of the width
  bool outline = true;     // texts: ringed by a dark outline
  Clip clip;
};

}  // namespace tobbel
