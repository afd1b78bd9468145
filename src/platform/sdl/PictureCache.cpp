#include "platform/sdl/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/device/Log.h"
#include "platform/resource/FileReader.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/sdl/SvgSizer.h"

namespace tobbel {
namespace {

constexpr float kStepsPerOctave = 4.0F;

using Band = PictureCache::Band;

Band::Kind RowKind(const Uint32* row, int width, Uint32 mask) {
  bool clear = true;
  bool opaque = true;
  for (int x = 0; x < width && (clear || opaque); ++x) {
    const Uint32 alpha = row[x] & mask;
    clear = clear && alpha == 0;
    opaque = opaque && alpha == mask;
  }
  if (opaque) return Band::Kind::Opaque;
  return clear ? Band::Kind::Clear : Band::Kind::Mixed;
}

// The opaque run of each row through the middle column, then the rows about the middle row kept
// while the runs' common span stays at least half as wide as the middle row's: the rectangle of
// them with the largest area.
PictureCache::Area InnerOpaque(SDL_Surface* surface) {
  const int w = surface->w;
  const int h = surface->h;
  if (surface->format->Amask == 0) return {0, 0, w, h};
  if (surface->format->BytesPerPixel != 4 || w < 1 || h < 1) return {};
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {};
  const Uint32 mask = surface->format->Amask;
  const int middle = w / 2;
  std::vector<int> left(static_cast<std::size_t>(h));
  std::vector<int> right(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      (y * surface->pitch));
    int l = middle;
    int r = middle;
    if ((row[middle] & mask) == mask) {
      while (l > 0 && (row[l - 1] & mask) == mask)
        --l;
      while (r < w && (row[r] & mask) == mask)
        ++r;
    }
    left[static_cast<std::size_t>(y)] = l;
    right[static_cast<std::size_t>(y)] = r;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const auto at = [](const std::vector<int>& v, int y) { return v[static_cast<std::size_t>(y)]; };
  int top = h / 2;
  int bottom = top + 1;
  int l = at(left, top);
  int r = at(right, top);
  const int least = (r - l) / 2;
  PictureCache::Area best{l, top, r - l, 1};
  if (r - l <= 0) return {};
  while (true) {
    // Grow towards the side that narrows the span least.
    const int upL = top > 0 ? std::max(l, at(left, top - 1)) : 0;
    const int upR = top > 0 ? std::min(r, at(right, top - 1)) : 0;
    const int downL = bottom < h ? std::max(l, at(left, bottom)) : 0;
    const int downR = bottom < h ? std::min(r, at(right, bottom)) : 0;
    const int up = top > 0 ? upR - upL : -1;
    const int down = bottom < h ? downR - downL : -1;
    if (std::max(up, down) < std::max(least, 1)) break;
    if (up >= down) {
      --top;
      l = upL;
      r = upR;
    } else {
      ++bottom;
      l = downL;
      r = downR;
    }
    if ((r - l) * (bottom - top) > best.width * best.height) best = {l, top, r - l, bottom - top};
  }
  return best;
}

// The surface's rows grouped by what they let through.
std::vector<Band> RowBands(SDL_Surface* surface) {
  if (surface->format->Amask == 0) return {{0, surface->h, Band::Kind::Opaque}};
  const std::vector<Band> whole = {{0, surface->h, Band::Kind::Mixed}};
  if (surface->format->BytesPerPixel != 4) return whole;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return whole;
  std::vector<Band> bands;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      (y * surface->pitch));
    const Band::Kind kind = RowKind(row, surface->w, surface->format->Amask);
    if (!bands.empty() && bands.back().kind == kind) {
      bands.back().bottom = y + 1;
    } else {
      bands.push_back({y, y + 1, kind});
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return bands.size() <= PictureCache::kMaxBands ? bands : whole;
}

}  // namespace

PictureCache::~PictureCache() {
  for (auto& [path, entry] : entries_) {
    for (Raster& raster : entry.rasters)
      Free(raster);
  }
}

void PictureCache::Free(Raster& raster) {
  SDL_DestroyTexture(raster.texture);
  raster.texture = nullptr;
  SDL_DestroyTexture(raster.preview);
  raster.preview = nullptr;
  for (Tile& tile : raster.tiles) {
    SDL_DestroyTexture(tile.texture);
    tile = {};
  }
}

float PictureCache::RasterScale(float scale) {
  if (!(scale > 0.0F)) return 1.0F;
  // The small slack keeps an exact step (1, 2, 0.5) on itself despite rounding.
  const float steps = std::ceil((std::log2(scale) * kStepsPerOctave) - 1e-4F);
  return std::exp2(steps / kStepsPerOctave);
}

std::size_t PictureCache::RasterCount() const {
  std::size_t count = 0;
  for (const auto& [path, entry] : entries_)
    count += entry.rasters.size();
  return count;
}

std::optional<PictureSizes::Size> PictureCache::NaturalSize(std::string_view path) {
  const Entry& entry = Lookup(path);
  if (entry.missing) return std::nullopt;
  return entry.natural;
}

PictureCache::Drawable PictureCache::Texture(std::string_view path, float width, float height) {
  return Get(path, width, height, nullptr, nullptr);
}

PictureCache::Drawable PictureCache::Texture(std::string_view path, float width, float height,
                                             const Area& visible, const std::vector<Area>& hidden) {
  return Get(path, width, height, &visible, &hidden);
}

PictureCache::Drawable PictureCache::Get(std::string_view path, float width, float height,
                                         const Area* visible, const std::vector<Area>* hidden) {
  Entry& entry = Lookup(path);
  if (entry.missing) return {};
  Raster* raster = nullptr;
  if (!entry.svg) {
    // Its one raster is let go like any other while unused; drawn again, the file is read again.
    if (entry.rasters.empty()) {
      Size natural;
      if (Raster again = Load(entry, 0, 0, &natural); again.texture != nullptr) {
        entry.rasters.push_back(again);
      }
    }
    raster = entry.rasters.empty() ? nullptr : &entry.rasters.front();
  } else {
    const int largest = std::max(entry.natural.width, entry.natural.height);
    const float limit = static_cast<float>(kMaxRasterSide) / static_cast<float>(largest);
    const int exactW = static_cast<int>(std::lround(width));
    const int exactH = static_cast<int>(std::lround(height));
    const bool tiles = visible != nullptr;
    raster = Find(entry, exactW, exactH, tiles);
    // Made at first sight, it stands in until its size has been drawn steadily.
    if (raster != nullptr && raster->standIn && Steady(entry, exactW, exactH)) {
      raster->standIn = false;
    }
    const bool first = entry.rasters.empty();
    // A picture drawn for the first time gets its own size at once: most stay at it (a level's
    // sky), and rasterising it first at a step and again three frames later doubled the work.
    if (raster == nullptr && exactW >= 1 && exactH >= 1 && exactW <= kMaxRasterSide &&
        exactH <= kMaxRasterSide && (first || Steady(entry, exactW, exactH))) {
      // The size has settled: the steps that stood in on the way (a preview growing to the
      // whole window: tens of megabytes) are not needed any more.
      std::erase_if(entry.rasters, [this](Raster& r) {
        if (!r.standIn || r.lastUsed == frame_) return false;
        Free(r);
        return true;
      });
      raster = tiles && static_cast<long long>(exactW) * exactH > kLargePixels
                   ? Tiled(entry, exactW, exactH)
                   : Rasterise(entry, path, exactW, exactH);
      if (raster != nullptr && first) raster->standIn = true;
    }
    if (raster == nullptr) {
      // The larger scale is stepped, and the other side by the step of its share of it: a
      // picture stretched unevenly (a shade over the whole window) stepped by its larger scale on
      // both sides made a raster many times the drawn size, while a tween keeping the shape
      // still moves both sides together, one raster a step.
      const float scaleW = width / static_cast<float>(entry.natural.width);
      const float scaleH = height / static_cast<float>(entry.natural.height);
      const float larger = std::max(scaleW, scaleH);
      const float step = std::min(RasterScale(larger), limit);
      const float share = larger > 0.0F ? RasterScale(std::min(scaleW, scaleH) / larger) : 1.0F;
      const auto side = [](int natural, float scale) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(natural) * scale)));
      };
      const int stepW = side(entry.natural.width, scaleW >= scaleH ? step : step * share);
      const int stepH = side(entry.natural.height, scaleH > scaleW ? step : step * share);
      raster = Find(entry, stepW, stepH, false);
      // A shrinking sprite (a preview going back to its corner) is served by a raster it already
      // has, up to twice its size, rather than a new one every quarter octave.
      if (raster == nullptr) raster = Larger(entry, width, height);
      // A large picture on its way (a preview growing to the whole window and back) is
      // stretched from a raster of at least half its size, and a new one is made at half the
      // step: rasterising every quarter octave at full size took tens of milliseconds a frame
      // and held several full-window rasters at once.
      const bool large = static_cast<long long>(stepW) * stepH > kLargePixels;
      if (raster == nullptr && large) raster = Smaller(entry, width, height);
      if (raster == nullptr) {
        raster = large ? Rasterise(entry, path, std::max(1, stepW / 2), std::max(1, stepH / 2))
                       : Rasterise(entry, path, stepW, stepH);
        if (raster != nullptr) raster->standIn = true;
      }
    }
    // Drawn from whatever raster there is when a new one cannot be made.
    for (std::size_t i = 0; raster == nullptr && i < entry.rasters.size(); ++i) {
      if (tiles || entry.rasters[i].tiles.empty()) raster = &entry.rasters[i];
    }
  }
  if (raster == nullptr) return {};
  raster->lastUsed = frame_;
  if (!raster->tiles.empty()) {
    if (!MakeTiles(entry, *raster, *visible, *hidden) && !entry.rasterFailed) {
      Log::Error("picture raster failed: " + std::string(path));
      entry.rasterFailed = true;
    }
    return TiledDrawable(*raster, *visible, frame_);
  }
  return {raster->texture, raster->opaque, raster->width, raster->height,
          &raster->bands,  raster->inner,  raster->serial};
}

PictureCache::Raster* PictureCache::Tiled(Entry& entry, int width, int height) {
  Raster raster;
  raster.width = width;
  raster.height = height;
  raster.columns = (width + kTileSide - 1) / kTileSide;
  const int rows = (height + kTileSide - 1) / kTileSide;
  raster.tiles.resize(static_cast<std::size_t>(raster.columns) * static_cast<std::size_t>(rows));
  raster.lastUsed = frame_;
  raster.serial = ++serials_;
  entry.rasters.push_back(std::move(raster));
  return &entry.rasters.back();
}

namespace {

// The tiles' columns and rows that meet a visible part of a raster; empty when it is.
struct TileSpan {
  int firstColumn = 0;
  int lastColumn = -1;
  int firstRow = 0;
  int lastRow = -1;
};

TileSpan Span(int width, int height, const PictureCache::Area& visible) {
  const int left = std::max(visible.x, 0);
  const int top = std::max(visible.y, 0);
  const int right = std::min(visible.x + visible.width, width);
  const int bottom = std::min(visible.y + visible.height, height);
  if (right <= left || bottom <= top) return {};
  constexpr int side = PictureCache::kTileSide;
  return {left / side, (right - 1) / side, top / side, (bottom - 1) / side};
}

}  // namespace

bool PictureCache::MakeTiles(Entry& entry, Raster& raster, const Area& visible,
                             const std::vector<Area>& hidden) {
  const TileSpan span = Span(raster.width, raster.height, visible);
  if (span.lastRow < span.firstRow) return true;
  const auto partOf = [&raster](int column, int row) {
    return SvgSizer::Part{column * kTileSide, row * kTileSide,
                          std::min(kTileSide, raster.width - (column * kTileSide)),
                          std::min(kTileSide, raster.height - (row * kTileSide))};
  };
  const auto indexOf = [&raster](int column, int row) {
    return (static_cast<std::size_t>(row) * static_cast<std::size_t>(raster.columns)) +
           static_cast<std::size_t>(column);
  };
  std::vector<std::size_t> wanted;
  std::vector<SvgSizer::Part> parts;
  // Tiles made ahead, a few a frame when none is wanted at once: those under a camera picture,
  // shown when it shrinks away. (Not the ring off the window: held for a scroll, it cost more
  // memory than the few frames of preview a scroll shows at the edge.)
  std::vector<std::pair<std::size_t, SvgSizer::Part>> ahead;
  std::size_t underCamera = 0;
  for (int row = span.firstRow; row <= span.lastRow; ++row) {
    for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
      const std::size_t at = indexOf(column, row);
      Tile& tile = raster.tiles[at];
      const SvgSizer::Part part = partOf(column, row);
      // What of the tile is on the window, wholly under a camera picture: not needed yet.
      const int shownX = std::max(part.x, visible.x);
      const int shownY = std::max(part.y, visible.y);
      const int shownRight = std::min(part.x + part.width, visible.x + visible.width);
      const int shownBottom = std::min(part.y + part.height, visible.y + visible.height);
      const bool covered = std::any_of(hidden.begin(), hidden.end(), [&](const Area& a) {
        return a.x <= shownX && a.y <= shownY && a.x + a.width >= shownRight &&
               a.y + a.height >= shownBottom;
      });
      if (covered) {
        if (tile.made) {
          tile.lastUsed = frame_;
        } else {
          ahead.insert(ahead.begin() + static_cast<std::ptrdiff_t>(underCamera++), {at, part});
        }
        continue;
      }
      tile.lastUsed = frame_;
      if (tile.made) continue;
      wanted.push_back(at);
      parts.push_back(part);
    }
  }
  const bool missing = !wanted.empty();
  if (wanted.size() > static_cast<std::size_t>(std::max(kTilesPerFrame - madeTiles_, 0))) {
    // More than a frame makes: the rest next frames, the preview standing in meanwhile.
    if (raster.preview == nullptr) {
      const int w = std::max(1, (raster.width + kPreviewShrink - 1) / kPreviewShrink);
      const int h = std::max(1, (raster.height + kPreviewShrink - 1) / kPreviewShrink);
      Raster small = Load(entry, w, h, nullptr);
      raster.preview = small.texture;
      raster.previewOpaque = small.opaque;
    }
    const auto keep = static_cast<std::size_t>(std::max(kTilesPerFrame - madeTiles_, 0));
    wanted.resize(keep);
    parts.resize(keep);
  }
  const bool shown = !wanted.empty();
  if (!missing && raster.preview != nullptr) {
    // Every tile on the window is there: the preview is not needed any more.
    SDL_DestroyTexture(raster.preview);
    raster.preview = nullptr;
  }
  if (wanted.empty()) {
    for (const auto& [at, part] : ahead) {
      if (madeAhead_ >= kTilesAheadPerFrame) break;
      ++madeAhead_;
      wanted.push_back(at);
      parts.push_back(part);
    }
  }
  if (wanted.empty()) return true;
  madeTiles_ += static_cast<int>(wanted.size());
  // Tiles replacing the preview on the window: those places show differently.
  if (shown && raster.preview != nullptr) {
    if (raster.freshFrame != frame_) raster.fresh.clear();
    raster.freshFrame = frame_;
    for (const SvgSizer::Part& part : parts)
      raster.fresh.push_back({part.x, part.y, part.width, part.height});
  }
  std::vector<std::string> texts;
  texts.reserve(parts.size());
  for (const SvgSizer::Part& part : parts) {
    texts.push_back(SvgSizer::ResizedPart(entry.svgText, raster.width, raster.height, part,
                                          entry.natural.width, entry.natural.height));
  }
  // Rasterising is most of the work and touches nothing shared: a few threads share it. The
  // textures are made here, on the renderer's thread.
  std::vector<SDL_Surface*> surfaces(wanted.size(), nullptr);
  std::vector<Band::Kind> kinds(wanted.size(), Band::Kind::Mixed);
  std::vector<std::vector<Band>> bandsOf(wanted.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < wanted.size(); i = next++) {
      SDL_Surface* surface = nullptr;
      if (SDL_RWops* rw = SDL_RWFromConstMem(texts[i].data(), static_cast<int>(texts[i].size()))) {
        surface = IMG_LoadSVG_RW(rw);
        SDL_RWclose(rw);
      }
      if (surface == nullptr) continue;
      const std::vector<Band> bands = RowBands(surface);
      kinds[i] = bands.size() == 1 ? bands.front().kind : Band::Kind::Mixed;
      if (bands.size() > 1) bandsOf[i] = bands;
      if (kinds[i] == Band::Kind::Opaque && surface->format->format != SDL_PIXELFORMAT_RGB888) {
        if (SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0)) {
          SDL_FreeSurface(surface);
          surface = rgb;
        }
      }
      surfaces[i] = surface;
    }
  };
  {
    std::vector<std::jthread> helpers;
    const std::size_t threads = std::min<std::size_t>(wanted.size(), kMostTileThreads);
    for (std::size_t i = 1; i < threads; ++i)
      helpers.emplace_back(work);
    work();
  }
  bool made = true;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    Tile& tile = raster.tiles[wanted[i]];
    tile.made = true;
    tile.lastUsed = frame_;
    SDL_Surface* surface = surfaces[i];
    if (surface == nullptr) {
      // Shown as nothing rather than tried again every frame.
      tile.kind = Band::Kind::Clear;
      made = false;
      continue;
    }
    tile.kind = kinds[i];
    tile.bands = std::move(bandsOf[i]);
    if (tile.kind != Band::Kind::Clear) {
      tile.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      if (tile.texture != nullptr) SDL_SetTextureBlendMode(tile.texture, SDL_BLENDMODE_BLEND);
      made = made && tile.texture != nullptr;
    }
    SDL_FreeSurface(surface);
  }
  return made;
}

PictureCache::Drawable PictureCache::TiledDrawable(Raster& raster, const Area& visible,
                                                   std::uint64_t frame) {
  Drawable drawable;
  drawable.width = raster.width;
  drawable.height = raster.height;
  drawable.serial = raster.serial;
  drawable.tiles = &raster.tiles;
  drawable.columns = raster.columns;
  drawable.preview = raster.preview;
  drawable.previewOpaque = raster.previewOpaque;
  if (raster.freshFrame == frame && !raster.fresh.empty()) drawable.fresh = &raster.fresh;
  raster.lastUsed = frame;
  const TileSpan span = Span(raster.width, raster.height, visible);
  if (span.lastRow < span.firstRow) return drawable;
  bool all = true;
  int runTop = 0;
  int bestTop = 0;
  int bestRows = 0;
  for (int row = span.firstRow; row <= span.lastRow; ++row) {
    bool opaque = true;
    for (int column = span.firstColumn; column <= span.lastColumn && opaque; ++column) {
      opaque = raster.tiles[(static_cast<std::size_t>(row) * raster.columns) + column].kind ==
               Band::Kind::Opaque;
    }
    all = all && opaque;
    if (!opaque) {
      runTop = row + 1;
      continue;
    }
    if (row + 1 - runTop > bestRows) {
      bestTop = runTop;
      bestRows = row + 1 - runTop;
    }
  }
  drawable.opaque = all;
  if (bestRows > 0) {
    const int left = std::max(visible.x, 0);
    const int right = std::min(visible.x + visible.width, raster.width);
    const int top = std::max(bestTop * kTileSide, visible.y);
    const int bottom =
        std::min({(bestTop + bestRows) * kTileSide, visible.y + visible.height, raster.height});
    drawable.inner = {left, top, right - left, bottom - top};
  }
  return drawable;
}

void PictureCache::EndFrame() {
  ++frame_;
  madeAhead_ = 0;
  madeTiles_ = 0;
  if (frame_ % kSweepFrames != 0) return;
  for (auto& [path, entry] : entries_) {
    std::erase_if(entry.rasters, [this](Raster& r) {
      const bool large = static_cast<long long>(r.width) * r.height > kLargePixels;
      if (frame_ - r.lastUsed <= (r.standIn || large ? kStandInKeepFrames : kKeepFrames)) {
        // Tiles that went off the window (a sky the level scrolled past) go on their own.
        for (Tile& tile : r.tiles) {
          if (tile.made && frame_ - tile.lastUsed > kStandInKeepFrames) {
            SDL_DestroyTexture(tile.texture);
            tile = {};
          }
        }
        return false;
      }
      Free(r);
      return true;
    });
    std::erase_if(entry.candidates,
                  [this](const Candidate& c) { return frame_ - c.lastFrame > 1; });
  }
}

PictureCache::Raster* PictureCache::Find(Entry& entry, int width, int height, bool tiles) {
  for (Raster& r : entry.rasters) {
    if (r.width == width && r.height == height && (tiles || r.tiles.empty())) return &r;
  }
  return nullptr;
}

PictureCache::Raster* PictureCache::Smaller(Entry& entry, float width, float height) {
  Raster* best = nullptr;
  for (Raster& r : entry.rasters) {
    if (!r.tiles.empty()) continue;
    const auto w = static_cast<float>(r.width);
    const auto h = static_cast<float>(r.height);
    if (w > width || h > height || 2.0F * w < width || 2.0F * h < height) continue;
    if (best == nullptr || r.width * r.height > best->width * best->height) best = &r;
  }
  return best;
}

PictureCache::Raster* PictureCache::Larger(Entry& entry, float width, float height) {
  Raster* best = nullptr;
  for (Raster& r : entry.rasters) {
    if (!r.tiles.empty()) continue;  // drawn stretched, it must be whole
    const auto w = static_cast<float>(r.width);
    const auto h = static_cast<float>(r.height);
    if (w < width || h < height || w > 2.0F * width || h > 2.0F * height) continue;
    if (best == nullptr || r.width * r.height < best->width * best->height) best = &r;
  }
  return best;
}

PictureCache::Raster* PictureCache::Rasterise(Entry& entry, std::string_view path, int width,
                                              int height) {
  Raster raster = Load(entry, width, height, nullptr);
  if (raster.texture == nullptr) {
    if (!entry.rasterFailed) Log::Error("picture raster failed: " + std::string(path));
    entry.rasterFailed = true;
    return nullptr;
  }
  // Keyed by the size asked for, whatever size the rasteriser made.
  raster.width = width;
  raster.height = height;
  entry.rasters.push_back(raster);
  return &entry.rasters.back();
}

bool PictureCache::Steady(Entry& entry, int width, int height) {
  for (Candidate& c : entry.candidates) {
    if (c.width != width || c.height != height) continue;
    if (c.lastFrame != frame_) {
      c.frames = c.lastFrame + 1 == frame_ ? c.frames + 1 : 1;
      c.lastFrame = frame_;
    }
    return c.frames >= kSteadyFrames;
  }
  entry.candidates.push_back({width, height, 1, frame_});
  return kSteadyFrames <= 1;
}

PictureCache::Entry& PictureCache::Lookup(std::string_view path) {
  if (const auto it = entries_.find(path); it != entries_.end()) return it->second;
  Entry& entry = entries_[std::string(path)];
  // PicturePath reports a missing file itself.
  const std::optional<std::filesystem::path> file = ResourceLoader::Shared().PicturePath(path);
  if (!file) {
    entry.missing = true;
    return entry;
  }
  entry.file = *file;
  entry.svg = file->extension() == ".svg";
  if (const std::string refused = Refusal(entry); !refused.empty()) {
    Log::Error("picture refused: " + std::string(path) + ": " + refused);
    entry.missing = true;
    return entry;
  }
  if (entry.svg) {
    if (const auto declared = SvgSizer::DeclaredSize(entry.svgText);
        declared && declared->width >= 1.0F && declared->height >= 1.0F) {
      entry.natural = {static_cast<int>(std::ceil(declared->width)),
                       static_cast<int>(std::ceil(declared->height))};
      return entry;
    }
  }
  Size natural;
  Raster raster = Load(entry, 0, 0, &natural);
  if (raster.texture == nullptr || natural.width <= 0 || natural.height <= 0) {
    Log::Error("picture not drawn: " + std::string(path) + ": " + IMG_GetError());
    if (raster.texture != nullptr) SDL_DestroyTexture(raster.texture);
    entry.missing = true;
    return entry;
  }
  entry.natural = natural;
  entry.rasters.push_back(raster);
  return entry;
}

// The picture library rasterises an SVG at its declared size before any limit of ours applies,
// and decodes a PNG whole: both are judged by their size first.
std::string PictureCache::Refusal(Entry& entry) {
  FileReader::Result read = FileReader::Read(entry.file, kMaxFileBytes);
  if (!read.text) return read.error;
  const auto tooLarge = [](float width, float height) {
    return "declared " + std::to_string(static_cast<long long>(width)) + "x" +
           std::to_string(static_cast<long long>(height)) + ", above " +
           std::to_string(kMaxRasterSide) + " on a side";
  };
  if (entry.svg) {
    if (const auto declared = SvgSizer::DeclaredSize(*read.text)) {
      if (!(declared->width <= kMaxRasterSide && declared->height <= kMaxRasterSide)) {
        return tooLarge(declared->width, declared->height);
      }
    }
    entry.svgText = std::move(*read.text);
    return "";
  }
  // A PNG's size is in its header: 8 bytes of signature, then IHDR's length, name, width, height.
  const std::string& png = *read.text;
  if (png.size() >= 24 && png.compare(12, 4, "IHDR") == 0) {
    const auto word = [&png](std::size_t at) {
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(png[at + i]);
      return value;
    };
    const std::uint32_t width = word(16);
    const std::uint32_t height = word(20);
    if (width > kMaxRasterSide || height > kMaxRasterSide) {
      return tooLarge(static_cast<float>(width), static_cast<float>(height));
    }
  }
  return "";
}

PictureCache::Raster PictureCache::Load(Entry& entry, int width, int height, Size* natural) {
  SDL_Surface* surface = nullptr;
  if (natural != nullptr) {
    surface = IMG_Load(entry.file.c_str());
  } else {
    if (entry.svgText.empty()) {
      std::ifstream in(entry.file, std::ios::binary);
      entry.svgText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string sized =
        SvgSizer::Resized(entry.svgText, width, height, entry.natural.width, entry.natural.height);
    if (SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()))) {
      surface = IMG_LoadSVG_RW(rw);
      SDL_RWclose(rw);
    }
  }
  if (surface == nullptr) return {};
  Raster raster;
  raster.width = surface->w;
  raster.height = surface->h;
  raster.bands = RowBands(surface);
  raster.inner = InnerOpaque(surface);
  raster.opaque = raster.bands.size() == 1 && raster.bands.front().kind == Band::Kind::Opaque;
  raster.lastUsed = frame_;
  raster.serial = ++serials_;
  if (natural != nullptr) *natural = {surface->w, surface->h};
  if (raster.opaque && surface->format->format != SDL_PIXELFORMAT_RGB888) {
    // The window's format: copies become plain row copies.
    if (SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0)) {
      SDL_FreeSurface(surface);
      surface = rgb;
    }
  }
  raster.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (raster.texture != nullptr) SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_BLEND);
  return raster;
}

}  // namespace tobbel
