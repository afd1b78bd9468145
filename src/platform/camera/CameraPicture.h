#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tobbel {

// One camera picture: rows top to bottom, 4 bytes per pixel in the order r, g, b, a. Buffers
// are handed around by swapping, so a running camera allocates only for its first pictures.
struct CameraPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  [[nodiscard]] static std::size_t Bytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U;
  }
  // Sizes the buffer; allocates only when it grows.
  void Resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    rgba.resize(Bytes(newWidth, newHeight));
  }
};

}  // namespace tobbel
