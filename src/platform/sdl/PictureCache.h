#pragma once

#include <cstddef>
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
// texture at its own size. An SVG is rasterised for the size it is drawn at, because copying a
// texture 1:1 is several times cheaper than scaling it (most of all in the software renderer):
//   - a size drawn in kSteadyFrames frames running gets a raster of exactly that size;
//   - until then (and for sizes that change every frame, as in a tween) the raster of the next
//     quarter-octave step (2^(1/4)) at or above the drawn size, on each side, serves, shrunk by
//     at most a sixth, so a growing sprite makes a new raster only every few frames.
// An SVG's natural size is the one it declares, read without rasterising it there. Rasters not
// drawn for kKeepFrames frames are let go, steps that stood in after kStandInKeepFrames. Rasters
// without a single see-through pixel are marked opaque and kept in the window's own pixel format,
// which lets them be copied without blending or conversion; others are split into bands of rows
// (see Band) for the same.
//
// A picture that cannot be had (no file, unreadable, above kMaxFileBytes or declaring a side above
// kMaxRasterSide) is reported once and then skipped; the game goes on without it.
class PictureCache final : public PictureSizes {
 public:
  static constexpr std::uint64_t kKeepFrames = 300;
  // A step raster that stood in while a size settled, or a raster above kLargePixels (a
  // screen's background: megabytes each), goes once not drawn for this long.
  static constexpr std::uint64_t kStandInKeepFrames = 30;
  static constexpr long long kLargePixels = 512 * 512;
  static constexpr int kSteadyFrames = 3;
  // No raster is made larger than this on either side; a picture declaring more is refused.
  static constexpr int kMaxRasterSide = 4096;
  // A picture file above this is refused (the shipped ones are a few kilobytes).
  static constexpr std::size_t kMaxFileBytes = 4 << 20;

  // Rows of a raster alike in what they let through: nothing, everything, or some.
  struct Band {
    enum class Kind : std::uint8_t { Clear, Opaque, Mixed };
    int top = 0;
    int bottom = 0;  // one past the last row
    Kind kind = Kind::Mixed;
  };
  // At most this many bands; a picture that would need more is one mixed band.
  static constexpr std::size_t kMaxBands = 12;

  // A rectangle of a raster, in its own pixels.
  struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };

  struct Drawable {
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    int width = 0;  // the raster's size
    int height = 0;
    // Top to bottom, covering every row; a copy at the raster's own size can skip the clear
    // rows and copy the opaque ones without blending.
    const std::vector<Band>* bands = nullptr;
    // A large rectangle of wholly opaque pixels about the middle (a panel inside its rim):
    // copied at the raster's own size it hides what is under it there. Empty: none.
    Area inner;
    // Never the same for two rasters, as a texture's address may be once the first is freed.
    std::uint64_t serial = 0;
  };

  explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~PictureCache() override;
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  [[nodiscard]] std::optional<Size> NaturalSize(std::string_view path) override;
  // A texture to draw the picture at width x height window pixels; no texture when it is
  // missing.
  [[nodiscard]] Drawable Texture(std::string_view path, float width, float height);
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
    bool opaque = false;
    std::vector<Band> bands;
    Area inner;
    std::uint64_t lastUsed = 0;
    bool standIn = false;  // a step raster, made while the drawn size settled
    std::uint64_t serial = 0;
  };
  // A drawn size on its way to its own raster.
  struct Candidate {
    int width = 0;
    int height = 0;
    int frames = 0;
    std::uint64_t lastFrame = 0;
  };
  struct Entry {
    bool missing = false;
    bool svg = false;
    bool rasterFailed = false;  // reported once
    std::filesystem::path file;
    std::string svgText;  // read once, for the rasters at other sizes
    Size natural;
    std::vector<Raster> rasters;
    std::vector<Candidate> candidates;
  };

  [[nodiscard]] Entry& Lookup(std::string_view path);
  [[nodiscard]] Raster* Find(Entry& entry, int width, int height);
  // The smallest raster at least width x height and at most twice that on each side, or null.
  [[nodiscard]] static Raster* Larger(Entry& entry, float width, float height);
  // A new raster of an SVG at width x height; null (reported once) when it fails.
  [[nodiscard]] Raster* Rasterise(Entry& entry, std::string_view path, int width, int height);
  // Counts the frame for the drawn size; true once it has been drawn long enough.
  [[nodiscard]] bool Steady(Entry& entry, int width, int height);
  // Loads the picture at its natural size (natural set) or an SVG at width x height.
  [[nodiscard]] Raster Load(Entry& entry, int width, int height, Size* natural);
  // Why the entry's file must not be loaded at all; empty when it may (an SVG's text is kept).
  [[nodiscard]] static std::string Refusal(Entry& entry);

  SDL_Renderer* renderer_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::uint64_t frame_ = 0;
  std::uint64_t serials_ = 0;
};

}  // namespace tobbel
