#include "platform/sdl/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/ResourceLoader.h"

namespace tobbel {
namespace {

constexpr float kStepsPerOctave = 4.0F;

}  // namespace

PictureCache::~PictureCache() {
  for (auto& [path, entry] : entries_) {
    for (Raster& raster : entry.rasters)
      SDL_DestroyTexture(raster.texture);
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

SDL_Texture* PictureCache::Texture(std::string_view path, float width, float height) {
  Entry& entry = Lookup(path);
  if (entry.missing) return nullptr;
  int rasterW = entry.natural.width;
  int rasterH = entry.natural.height;
  if (entry.svg) {
    const float scale = std::max(width / static_cast<float>(entry.natural.width),
                                 height / static_cast<float>(entry.natural.height));
    float raster = RasterScale(scale);
    const float largest = static_cast<float>(std::max(entry.natural.width, entry.natural.height));
    raster = std::min(raster, static_cast<float>(kMaxRasterSide) / largest);
    rasterW = std::max(1, static_cast<int>(std::lround(static_cast<float>(rasterW) * raster)));
    rasterH = std::max(1, static_cast<int>(std::lround(static_cast<float>(rasterH) * raster)));
  }
  for (Raster& r : entry.rasters) {
    if (r.width == rasterW && r.height == rasterH) {
      r.lastUsed = frame_;
      return r.texture;
    }
  }
  SDL_Texture* texture = Load(entry, rasterW, rasterH, nullptr);
  if (texture == nullptr) {
    // Drawn from whatever raster there is (one always is, or the picture would be missing).
    if (!entry.rasterFailed) Log::Error("picture raster failed: " + std::string(path));
    entry.rasterFailed = true;
    if (entry.rasters.empty()) return nullptr;
    entry.rasters.front().lastUsed = frame_;
    return entry.rasters.front().texture;
  }
  entry.rasters.push_back({rasterW, rasterH, texture, frame_});
  return texture;
}

void PictureCache::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto& [path, entry] : entries_) {
    std::erase_if(entry.rasters, [this](const Raster& r) {
      if (frame_ - r.lastUsed <= kKeepFrames) return false;
      SDL_DestroyTexture(r.texture);
      return true;
    });
  }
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
  Size natural;
  SDL_Texture* texture = Load(entry, 0, 0, &natural);
  if (texture == nullptr || natural.width <= 0 || natural.height <= 0) {
    Log::Error("picture not drawn: " + std::string(path) + ": " + IMG_GetError());
    if (texture != nullptr) SDL_DestroyTexture(texture);
    entry.missing = true;
    return entry;
  }
  entry.natural = natural;
  entry.rasters.push_back({natural.width, natural.height, texture, frame_});
  return entry;
}

SDL_Texture* PictureCache::Load(const Entry& entry, int width, int height, Size* natural) const {
  SDL_Surface* surface = nullptr;
  if (natural != nullptr) {
    surface = IMG_Load(entry.file.c_str());
  } else if (SDL_RWops* rw = SDL_RWFromFile(entry.file.c_str(), "rb")) {
    surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
  }
  if (surface == nullptr) return nullptr;
  if (natural != nullptr) *natural = {surface->w, surface->h};
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

}  // namespace tobbel
