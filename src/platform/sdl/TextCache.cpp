/*
 * Turns strings into SDL textures and keeps them for reuse. Get looks a text up and, on a miss,
 * has Render break it into lines, draw them on surfaces and upload the result. EndFrame advances
 * the frame counter that Get stamps on entries, and from time to time destroys those left unused.
 * The map owns the textures, so the cache must be destroyed before its renderer, which would
 * otherwise free them first.
 */
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "platform/scene/LineBreaker.h"
#include "platform/sdl/FontCache.h"

namespace tobbel {
namespace {

// White, because SDL's colour modulation multiplies: a white letter takes on exactly the tint
// applied.
constexpr SDL_Color kFill = {255, 255, 255, 255};
constexpr SDL_Color kOutline = {30, 30, 40, 255};

// The text in lines: broken at its own breaks, and to fit wrap pixels when wrap is above 0.
std::vector<std::string> Lines(TTF_Font* font, const std::string& text, int wrap) {
  // Without a wrap width the limit is the largest int, so width gives no cause for a break. A
  // piece that cannot be measured counts as 0 wide and therefore fits.
  return LineBreaker::Break(
      text, wrap > 0 ? wrap : std::numeric_limits<int>::max(), [font](std::string_view piece) {
        const std::string part(piece);
        int width = 0;
        int height = 0;
        return TTF_SizeUTF8(font, part.c_str(), &width, &height) == 0 ? width : 0;
      });
}

// The lines one under the other, each a line skip of the font, centred or against the left; as
// wide as the widest. Each line is drawn by itself, so no other rule breaks them again.
SDL_Surface* RenderLines(TTF_Font* font, const std::vector<std::string>& lines, SDL_Color color,
                         bool alignLeft) {
  std::vector<SDL_Surface*> drawn;
  // Starts at 1 so that a text made up of empty lines still gets a surface with a valid width.
  int width = 1;
  for (const std::string& line : lines) {
    SDL_Surface* surface =
        line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), color);
    if (surface != nullptr) width = std::max(width, surface->w);
    drawn.push_back(surface);
  }
  const int skip = std::max(TTF_FontLineSkip(font), 1);
  const int height = std::max(static_cast<int>(lines.size()), 1) * skip;
  SDL_Surface* block =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (block != nullptr) SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 0, 0, 0, 0));
  // Runs even when block is null, since the line surfaces must be freed either way.
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SDL_Surface* surface = drawn[i];
    if (surface == nullptr) continue;
    if (block != nullptr) {
      // Copied as they are: the lines never overlap.
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
      SDL_Rect at = {alignLeft ? 0 : (width - surface->w) / 2, static_cast<int>(i) * skip,
                     surface->w, surface->h};
      SDL_BlitSurface(surface, nullptr, block, &at);
    }
    SDL_FreeSurface(surface);
  }
  return block;
}

// A text that fits on one line is not wrapped: it keeps its own width, so it centres where it is
// placed.
int WrapFor(TTF_Font* font, const std::string& text, int wrap) {
  // A text with its own breaks keeps the wrap width, because measuring it as a single line would
  // say nothing about its separate lines.
  if (wrap <= 0 || text.find('\n') != std::string::npos) return wrap;
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return wrap;
  return width <= wrap ? 0 : wrap;
}

}  // namespace

TextCache::~TextCache() {
  for (const auto& [key, rendered] : entries_)
    SDL_DestroyTexture(rendered.texture);
}

int TextCache::OutlinePixels(int fontPixels) {
  // Integer division: 16 to 31 pixels give 1 and 32 gives 2. The minimum of 1 also keeps the
  // stamping loops in Render moving, as they step by this value.
  return std::max(1, fontPixels / 16);
}

const TextCache::Rendered* TextCache::Get(std::string_view text, int fontPixels, int wrapWidth,
                                          bool alignLeft, bool outline) {
  if (text.empty() || fontPixels < 1) return nullptr;
  const KeyView key(text, fontPixels, wrapWidth, alignLeft, outline);
  // Less is transparent, so a hit is found through the string_view without building a std::string.
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Rendered rendered = Render(text, fontPixels, wrapWidth, alignLeft, outline);
    // A failure is not stored, so the next Get for the same text tries again.
    if (rendered.texture == nullptr) return nullptr;
    it = entries_
             .emplace(Key(std::string(text), fontPixels, wrapWidth, alignLeft, outline), rendered)
             .first;
  }
  it->second.lastUsed = frame_;
  // Map nodes do not move when others are inserted, so the pointer holds across further Get calls
  // until EndFrame drops the entry.
  return &it->second;
}

void TextCache::EndFrame() {
  ++frame_;
  // Sweeps on every 30th frame, so an entry can outlive kKeepFrames a little. One last used in
  // frame 10 is 110 frames old at the sweep of frame 120 and stays; at frame 150 it is 140 old and
  // goes.
  if (frame_ % 30 != 0) return;
  std::erase_if(entries_, [this](const auto& entry) {
    if (frame_ - entry.second.lastUsed <= kKeepFrames) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

TextCache::Rendered TextCache::Render(std::string_view text, int fontPixels, int wrapWidth,
                                      bool alignLeft, bool outline) {
  TTF_Font* font = fonts_.Font(fontPixels);
  if (font == nullptr) return {};
  const std::string value(text);
  const std::vector<std::string> lines = Lines(font, value, WrapFor(font, value, wrapWidth));
  SDL_Surface* fill = RenderLines(font, lines, kFill, alignLeft);
  SDL_Surface* shade =
      fill != nullptr && outline ? RenderLines(font, lines, kOutline, alignLeft) : nullptr;
  // shade is null here too, as it is drawn only after fill has succeeded, so there is nothing to
  // free.
  if (fill == nullptr) return {};
  const int border = outline ? OutlinePixels(fontPixels) : 0;
  // Room for the outline on all sides: a 100 x 20 block with a border of 2 needs 104 x 24.
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(
      0, fill->w + (2 * border), fill->h + (2 * border), 32, SDL_PIXELFORMAT_ARGB8888);
  Rendered rendered;
  if (canvas != nullptr) {
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
    // The dark letters stamped around the place of the white ones make the outline.
    if (shade != nullptr) {
      SDL_SetSurfaceBlendMode(shade, SDL_BLENDMODE_BLEND);
      // Each axis takes the values -border, 0 and border, which makes eight stamps without the
      // centre. The positions run from 0 to 2 * border, so no stamp leaves the canvas.
      for (int dy = -border; dy <= border; dy += border) {
        for (int dx = -border; dx <= border; dx += border) {
          if (dx == 0 && dy == 0) continue;
          SDL_Rect at = {border + dx, border + dy, shade->w, shade->h};
          SDL_BlitSurface(shade, nullptr, canvas, &at);
        }
      }
    }
    // Drawn last, so the white letters cover the dark stamps that reach into their place.
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    SDL_Rect at = {border, border, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, canvas, &at);
    rendered.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    rendered.width = canvas->w;
    rendered.height = canvas->h;
    if (rendered.texture != nullptr) SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(canvas);
  }
  // Outside the canvas branch, so both surfaces are freed even when no canvas could be made; Get
  // then sees a null texture.
  if (shade != nullptr) SDL_FreeSurface(shade);
  SDL_FreeSurface(fill);
  return rendered;
}

}  // namespace tobbel
