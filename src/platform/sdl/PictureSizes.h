#pragma once

#include <optional>
#include <string_view>

namespace tobbel {

// The natural size of pictures, in picture pixels: a PNG's pixels, an SVG's width and height.
// The draw list sizes sprites from it; the picture cache answers it by loading the picture.
class PictureSizes {
 public:
  struct Size {
    int width = 0;
    int height = 0;
  };

  virtual ~PictureSizes() = default;
  // nullopt when the picture cannot be had (the answerer reports that, once per path).
  [[nodiscard]] virtual std::optional<Size> NaturalSize(std::string_view path) = 0;
};

}  // namespace tobbel
