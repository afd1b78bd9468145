#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tobbel::test {

// A PNG read whole into memory (through SDL_image), for checking what the window showed.
class PngPicture {
 public:
  struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
  };

  // nullopt with the reason in error when the file is no readable picture.
  [[nodiscard]] static std::optional<PngPicture> Load(const std::filesystem::path& file,
                                                      std::string& error);

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] Rgb At(int x, int y) const;
  // How many different colours the picture has, counting up to limit.
  [[nodiscard]] std::size_t ColourCount(std::size_t limit = 1000) const;
  // Pixels within tolerance of the colour (per channel) in the rectangle.
  [[nodiscard]] int CountNear(Rgb colour, int tolerance, int x0, int y0, int x1, int y1) const;
  // The colour most pixels of the rectangle have (the ground a text is drawn on).
  [[nodiscard]] Rgb MostCommon(int x0, int y0, int x1, int y1) const;
  // The highest contrast ratio of any pixel of the rectangle against `ground` (a text's cores
  // are drawn in its own colour).
  [[nodiscard]] double HighestContrast(Rgb ground, int x0, int y0, int x1, int y1) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;  // 0xRRGGBB
};

// Within tolerance on every channel.
[[nodiscard]] bool Near(PngPicture::Rgb a, PngPicture::Rgb b, int tolerance);
std::string ToString(PngPicture::Rgb colour);
// The contrast ratio of two colours as the web's accessibility guidelines define it (1 to 21).
[[nodiscard]] double ContrastRatio(PngPicture::Rgb a, PngPicture::Rgb b);

}  // namespace tobbel::test
