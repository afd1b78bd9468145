#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/PictureSizes.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tobbel {

// Textures of the pictures under ResourceLoader::Shared(), made on first use. A PNG is one
// texture at its own size. An SVG is rasterised near the size it is drawn at: the scale is
// rounded up to a step of a quarter octave (2^(1/4)), so a sprite drawn at any size is never
// enlarged from a smaller raster, is shrunk by at most a sixth, and a tween that grows it makes
// a new raster only every few frames. Rasters not drawn for kKeepFrames frames are let go.
//
// A picture that cannot be had (no file, unreadable) is reported once and then skipped.
class PictureCache final : public PictureSizes {
 public:
  static constexpr std::uint64_t kKeepFrames = 300;
  // No raster is made larger than this on either side.
  static constexpr int kMaxRasterSide = 4096;

  explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~PictureCache() override;
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  [[nodiscard]] std::optional<Size> NaturalSize(std::string_view path) override;
  // A texture to draw the picture at width x height window pixels; nullptr when it is missing.
  [[nodiscard]] SDL_Texture* Texture(std::string_view path, float width, float height);
  // Ends a frame: lets go of rasters unused for too long.
  void EndFrame();

  // The raster scale for drawing at scale times the natural size.
  [[nodiscard]] static float RasterScale(float scale);
  [[nodiscard]] std::size_t RasterCount() const;

 private:
  struct Raster {
    int width = 0;
    int height = 0;
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
  };
  struct Entry {
    bool missing = false;
    bool svg = false;
    bool rasterFailed = false;  // reported once
    std::filesystem::path file;
    Size natural;
    std::vector<Raster> rasters;
  };

  [[nodiscard]] Entry& Lookup(std::string_view path);
  // Loads the picture at its natural size (scale 1) or an SVG at width x height.
  [[nodiscard]] SDL_Texture* Load(const Entry& entry, int width, int height, Size* natural) const;

  SDL_Renderer* renderer_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace tobbel
