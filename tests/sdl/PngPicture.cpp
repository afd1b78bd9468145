/*
 * Decodes an image file into a flat, row-by-row array of 0xRRGGBB values and answers questions
 * about its colours. Load fills the size and the array together, and the const queries then only
 * read them. The rectangle queries take x0, y0 as inclusive and x1, y1 as exclusive and clip them
 * to the picture, so a rectangle wholly outside visits no pixels.
 */
#include "PngPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_set>

namespace tobbel::test {

std::optional<PngPicture> PngPicture::Load(const std::filesystem::path& file, std::string& error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (loaded == nullptr) {
    error = IMG_GetError();
    return std::nullopt;
  }
  // One fixed layout of four bytes per pixel lets the copy below ignore the file's own format.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  // Freed before the check, so a failed conversion leaves no surface behind.
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) {
    error = SDL_GetError();
    return std::nullopt;
  }
  PngPicture picture;
  picture.width_ = rgb->w;
  picture.height_ = rgb->h;
  picture.pixels_.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h));
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond its width times 4.
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + (y * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x) {
      std::uint32_t value = 0;
      SDL_memcpy(&value, row + (x * 4), 4);
      // The mask drops the unused top byte, which would otherwise make equal colours compare as
      // different.
      picture.pixels_[static_cast<std::size_t>(y * rgb->w + x)] = value & 0xFFFFFFU;
    }
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return picture;
}

PngPicture::Rgb PngPicture::At(int x, int y) const {
  // The bounds check covers the flat index only, so x must itself stay below the width: in a
  // picture 10 wide, (10, 0) reads pixel (0, 1).
  const std::uint32_t value = pixels_.at(static_cast<std::size_t>(y * width_ + x));
  return {static_cast<int>((value >> 16U) & 0xFFU), static_cast<int>((value >> 8U) & 0xFFU),
          static_cast<int>(value & 0xFFU)};
}

std::size_t PngPicture::ColourCount(std::size_t limit) const {
  std::unordered_set<std::uint32_t> seen;
  for (const std::uint32_t p : pixels_) {
    seen.insert(p);
    // A result equal to a nonzero limit means "at least that many".
    if (seen.size() >= limit) break;
  }
  return seen.size();
}

int PngPicture::CountNear(Rgb colour, int tolerance, int x0, int y0, int x1, int y1) const {
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
      if (Near(At(x, y), colour, tolerance)) ++count;
    }
  }
  return count;
}

PngPicture::Rgb PngPicture::MostCommon(int x0, int y0, int x1, int y1) const {
  std::map<std::uint32_t, int> counts;
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x)
      ++counts[pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)]];
  }
  std::uint32_t best = 0;
  int most = -1;
  for (const auto& [colour, count] : counts) {
    // The map runs in ascending order and the comparison is strict, so a tie goes to the smallest
    // value; with no pixels the result is black.
    if (count > most) {
      best = colour;
      most = count;
    }
  }
  return {static_cast<int>((best >> 16U) & 0xFFU), static_cast<int>((best >> 8U) & 0xFFU),
          static_cast<int>(best & 0xFFU)};
}

double PngPicture::HighestContrast(Rgb ground, int x0, int y0, int x1, int y1) const {
  // 1.0 is the ratio of two equal colours, and the result for an empty rectangle.
  double highest = 1.0;
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x)
      highest = std::max(highest, ContrastRatio(ground, At(x, y)));
  }
  return highest;
}

// Channels are made linear before weighting, and the lighter colour goes on top, so argument order
// doesn't matter: black and white give 1.05 / 0.05 = 21.
double ContrastRatio(PngPicture::Rgb a, PngPicture::Rgb b) {
  const auto channel = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const auto luminance = [&](PngPicture::Rgb c) {
    return (0.2126 * channel(c.r)) + (0.7152 * channel(c.g)) + (0.0722 * channel(c.b));
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The limit is inclusive: with tolerance 12, a channel of 255 matches 243 but not 242.
bool Near(PngPicture::Rgb a, PngPicture::Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string ToString(PngPicture::Rgb colour) {
  return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
         std::to_string(colour.b) + ")";
}

}  // namespace tobbel::test
