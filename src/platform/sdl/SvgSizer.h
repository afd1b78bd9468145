#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tobbel {

// Makes an SVG draw at a given pixel size, stretched on each axis as needed: the root element
// gets that width and height and preserveAspectRatio="none" (and a viewBox of its natural size
// when it had none), so the rasteriser fills exactly width x height. SDL_image's own sized
// loader keeps the aspect, which for a sprite scaled unevenly (a sky stretched up a tall level)
// would leave the raster the wrong shape and every frame's copy a slow scaled one.
class SvgSizer {
 public:
  struct Declared {
    float width = 0;
    float height = 0;
  };
  // The size the root element declares, as the rasteriser would take it at 96 dpi: its width and
  // height (in px, pt, pc, mm, cm or in), or failing those its viewBox. nullopt when it declares
  // neither (or has no root): the rasteriser then falls back to a small size of its own.
  [[nodiscard]] static std::optional<Declared> DeclaredSize(std::string_view svg);

  // The text unchanged when it has no <svg> root element.
  [[nodiscard]] static std::string Resized(std::string_view svg, int width, int height,
                                           int naturalWidth, int naturalHeight);

  // A part of the picture drawn at width x height: the partWidth x partHeight pixels from
  // (partX, partY) of it, alone at that size (its viewBox narrowed to them), so a large picture
  // can be rasterised a tile at a time.
  struct Part {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  [[nodiscard]] static std::string ResizedPart(std::string_view svg, int width, int height,
                                               const Part& part, int naturalWidth,
                                               int naturalHeight);
};

}  // namespace tobbel
