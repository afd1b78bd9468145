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
//   - a picture drawn for the first time gets a raster of exactly its size at once (it stands
//     in until that size has been drawn steadily);
//   - a size drawn in kSteadyFrames frames running gets a raster of exactly that size;
//   - until then (and for sizes that change every frame, as in a tween) the raster of the next
//     quarter-octave step (2^(1/4)) at or above the drawn size, on each side, serves, shrunk by
//     at most a sixth, so a growing sprite makes a new raster only every few frames; a step above
//     kLargePixels is made at half that size and stretched, and one at least half the drawn size
//     serves meanwhile.
// An SVG's natural size is the one it declares, read without rasterising it there. Rasters not
// drawn for kKeepFrames frames are let go, steps that stood in after kStandInKeepFrames. Rasters
// without a single see-through pixel are marked opaque and kept in the window's own pixel format,
// which lets them be copied without blending or conversion; others are split into bands of rows
// (see Band) for the same.
//
// A raster above kLargePixels made for its own size and drawn unturned (a sky, a screen's
// background) is made in tiles of kTileSide, only those on the window, and those let go once
// off it for kStandInKeepFrames: a sky taller and wider than the window never holds the parts
// not shown, and no full-size surface is ever made for it. The tiles are rasterised on a few
// threads at once, at most kTilesPerFrame a frame (a small preview of the whole picture stands in
// for the rest), and a few more a frame ahead of need: those under a camera picture.
//
// A picture that cannot be had (no file, unreadable, above kMaxFileBytes or declaring a side above
// kMaxRasterSide) is reported once and then skipped; the game goes on without it.
class PictureCache final : public PictureSizes {
 public:
  static constexpr std::uint64_t kKeepFrames = 300;
  // A step raster that stood in while a size settled, or a raster above kLargePixels (a
  // screen's background: megabytes each), goes once not drawn for this long: a screen that went
  // gives its memory back before the next one's pictures are all made.
  static constexpr std::uint64_t kStandInKeepFrames = 12;
  // Unused rasters are looked for every this many frames.
  static constexpr std::uint64_t kSweepFrames = 6;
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

  static constexpr int kTileSide = 256;
  static constexpr int kMostTileThreads = 4;
  // Tiles made ahead of need in a frame, across pictures (see MakeTiles).
  static constexpr int kTilesAheadPerFrame = 2;
  // Tiles made in a frame at most, across pictures: a level's sky at 2560x1440 is some eighty,
  // well over a frame's time. Those left are drawn from a small preview of the whole picture
  // for the frames they take.
  static constexpr int kTilesPerFrame = 6;
  static constexpr int kPreviewShrink = 8;

  // A tile of a large raster: kTileSide on a side (less at the right and bottom edges), its
  // texture null while not made or when it is wholly clear.
  struct Tile {
    SDL_Texture* texture = nullptr;
    bool made = false;
    Band::Kind kind = Band::Kind::Mixed;
    std::uint64_t lastUsed = 0;
    // A mixed tile's rows by what they let through (the edge of a hill): its clear rows are
    // skipped and its opaque ones copied without blending.
    std::vector<Band> bands;
  };

  struct Drawable {
    // Null for a tiled raster (tiles set).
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
    // A tiled raster's tiles, row by row, columns across; those meeting the visible part asked
    // for are made. opaque then tells whether they all are, and inner is the tallest run of
    // whole tile rows wholly opaque there (cut to the visible part).
    const std::vector<Tile>* tiles = nullptr;
    int columns = 0;
    // Where tiles are still to come: the whole picture at a kPreviewShrink-th of its size.
    SDL_Texture* preview = nullptr;
    bool previewOpaque = false;
    // The tiles that took the preview's place this frame (to be drawn again there); null: none.
    const std::vector<Area>* fresh = nullptr;

    [[nodiscard]] bool Present() const { return texture != nullptr || tiles != nullptr; }
  };

  explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~PictureCache() override;
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  [[nodiscard]] std::optional<Size> NaturalSize(std::string_view path) override;
  // A texture to draw the picture at width x height window pixels; no texture when it is
  // missing.
  [[nodiscard]] Drawable Texture(std::string_view path, float width, float height);
  // The same for a picture drawn unturned and unflipped, of which only visible (in its own pixels
  // at width x height, placed on whole pixels) is on the window: a large one may come in tiles.
  // Tiles wholly inside one of the hidden parts (in the same pixels) are not made for it.
  [[nodiscard]] Drawable Texture(std::string_view path, float width, float height,
                                 const Area& visible, const std::vector<Area>& hidden = {});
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
    std::vector<Tile> tiles;  // a tiled raster's (texture null)
    int columns = 0;
    // While more tiles are wanted at once than a frame makes: the whole picture at a
    // kPreviewShrink-th of the size, drawn stretched where a tile is still to come.
    SDL_Texture* preview = nullptr;
    bool previewOpaque = false;
    // The tiles made in frame freshFrame where the preview was shown.
    std::vector<Area> fresh;
    std::uint64_t freshFrame = 0;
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

  [[nodiscard]] Drawable Get(std::string_view path, float width, float height, const Area* visible,
                             const std::vector<Area>* hidden);
  [[nodiscard]] Entry& Lookup(std::string_view path);
  // A raster of exactly that size; a tiled one only when tiled ones serve.
  [[nodiscard]] static Raster* Find(Entry& entry, int width, int height, bool tiles);
  // A new tiled raster of an SVG at width x height, no tile made yet.
  [[nodiscard]] Raster* Tiled(Entry& entry, int width, int height);
  // Makes the raster's tiles that meet visible; false when one failed.
  bool MakeTiles(Entry& entry, Raster& raster, const Area& visible,
                 const std::vector<Area>& hidden);
  // The drawable of a tiled raster for its visible part.
  [[nodiscard]] static Drawable TiledDrawable(Raster& raster, const Area& visible,
                                              std::uint64_t frame);
  static void Free(Raster& raster);
  // The smallest raster at least width x height and at most twice that on each side, or null.
  [[nodiscard]] static Raster* Larger(Entry& entry, float width, float height);
  // The largest whole raster at most width x height and at least half that on each side, or null.
  [[nodiscard]] static Raster* Smaller(Entry& entry, float width, float height);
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
  int madeAhead_ = 0;  // this frame's
  int madeTiles_ = 0;  // this frame's
};

}  // namespace tobbel
