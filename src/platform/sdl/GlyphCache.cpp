/*
 * Draws texts made of digits and a few signs from one texture per character and font size, so a
 * changing number needs no new texture once its characters have been made. Layout checks the text,
 * fetches each glyph through Get, which calls Make on first use, and notes the pen positions in a
 * run that Draw then paints. The run is a single member that Layout refills, so it must be drawn
 * before the next Layout call. The cache owns the textures and must be destroyed before the
 * renderer, which would otherwise take them with it.
 */
#include "platform/sdl/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/FontCache.h"
#include "platform/sdl/TextCache.h"

namespace tobbel {
namespace {

constexpr std::string_view kCharacters = "0123456789:.,+-*/%= ";

Uint8 Channel(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
}

SDL_Texture* ToTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

}  // namespace

GlyphCache::~GlyphCache() {
  for (auto& [pixels, sized] : glyphs_) {
    for (const Glyph& glyph : sized) {
      if (glyph.letter != nullptr) SDL_DestroyTexture(glyph.letter);
    }
  }
}

bool GlyphCache::Suits(std::string_view text) {
  return !text.empty() && text.find_first_not_of(kCharacters) == std::string_view::npos;
}

const GlyphCache::Glyph* GlyphCache::Get(char c, int fontPixels) {
  // Layout has already checked the text with Suits, so c is one of kCharacters here, and the index
  // relies on that.
  Glyph& slot = glyphs_[fontPixels][static_cast<std::size_t>(c - kFirst)];
  // No letter and no advance marks a slot as not made. A failed Make leaves it so and is tried
  // again next time, while a space, having an advance, counts as made.
  if (slot.letter == nullptr && slot.advance == 0) slot = Make(c, fontPixels);
  return slot.letter != nullptr || slot.advance != 0 ? &slot : nullptr;
}

// Without a font or metrics the result is an empty glyph. If only the surfaces or the texture
// fail, the advance is kept, so the character is not drawn but still takes its room in the line.
GlyphCache::Glyph GlyphCache::Make(char c, int fontPixels) {
  TTF_Font* font = fonts_.Font(fontPixels);
  if (font == nullptr) return {};
  Glyph glyph;
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
  if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY,
                         &glyph.advance) != 0) {
    return {};
  }
  if (c == ' ') return glyph;  // only an advance
  constexpr SDL_Color kFill = {255, 255, 255, 255};
  constexpr SDL_Color kOutline = {30, 30, 40, 255};
  SDL_Surface* fill = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), kFill);
  SDL_Surface* shade = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), kOutline);
  const int outline = TextCache::OutlinePixels(fontPixels);
  if (fill != nullptr && shade != nullptr) {
    // Room for the outline on both sides: a 20 by 30 glyph with outline 2 needs 24 by 34.
    const int w = fill->w + (2 * outline);
    const int h = fill->h + (2 * outline);
    SDL_Surface* ring = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* letter = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (ring != nullptr && letter != nullptr) {
      SDL_FillRect(ring, nullptr, SDL_MapRGBA(ring->format, 0, 0, 0, 0));
      SDL_FillRect(letter, nullptr, SDL_MapRGBA(letter->format, 0, 0, 0, 0));
      SDL_SetSurfaceBlendMode(shade, SDL_BLENDMODE_BLEND);
      // The offsets are -outline, 0 and +outline each way, so the dark glyph is stamped at eight
      // places around the centre. The outline is also the step, so it must be at least 1 for the
      // loops to end.
      for (int dy = -outline; dy <= outline; dy += outline) {
        for (int dx = -outline; dx <= outline; dx += outline) {
          if (dx == 0 && dy == 0) continue;
          SDL_Rect at = {outline + dx, outline + dy, shade->w, shade->h};
          SDL_BlitSurface(shade, nullptr, ring, &at);
        }
      }
      // The letter on its own outline, blended as TextCache blends a whole text: a letter
      // blended alone onto a clear canvas would come out darker at its edges.
      SDL_SetSurfaceBlendMode(ring, SDL_BLENDMODE_NONE);
      // Without blending, the ring's colour and alpha are copied exactly as they are.
      SDL_BlitSurface(ring, nullptr, letter, nullptr);
      SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
      SDL_Rect at = {outline, outline, fill->w, fill->h};
      SDL_BlitSurface(fill, nullptr, letter, &at);
      glyph.letter = ToTexture(renderer_, letter);
      glyph.width = w;
      glyph.height = h;
      ++made_;
    }
    // The texture holds its own copy of the pixels, so the surfaces can go, whether or not it was
    // created.
    if (ring != nullptr) SDL_FreeSurface(ring);
    if (letter != nullptr) SDL_FreeSurface(letter);
  }
  if (fill != nullptr) SDL_FreeSurface(fill);
  if (shade != nullptr) SDL_FreeSurface(shade);
  return glyph;
}

const GlyphCache::Run* GlyphCache::Layout(std::string_view text, int fontPixels) {
  if (!Suits(text) || fontPixels < 1) return nullptr;
  TTF_Font* font = fonts_.Font(fontPixels);
  if (font == nullptr) return nullptr;
  run_.glyphs.clear();
  const int outline = TextCache::OutlinePixels(fontPixels);
  int pen = 0;
  int right = 0;
  for (const char c : text) {
    const Glyph* glyph = Get(c, fontPixels);
    // One missing glyph gives up the whole run rather than leaving a hole in the number.
    if (glyph == nullptr) return nullptr;
    if (glyph->letter != nullptr) {
      run_.glyphs.push_back({glyph, pen});
      right = std::max(right, pen + glyph->width);
    }
    pen += glyph->advance;
  }
  // As wide as the text's own surface (its advances), with the outline's border around.
  run_.width = std::max(right, pen + (2 * outline));
  run_.height = TTF_FontHeight(font) + (2 * outline);
  return &run_;
}

void GlyphCache::Draw(const Run& run, float left, float top,
                      const std::array<float, 4>& color) const {
  const Uint8 r = Channel(color[0]);
  const Uint8 g = Channel(color[1]);
  const Uint8 b = Channel(color[2]);
  const Uint8 a = Channel(color[3]);
  for (const Placed& placed : run.glyphs) {
    SDL_Texture* texture = placed.glyph->letter;
    // The texture is shared by every run of this size, so the tint is set before each copy. It
    // multiplies the pixels: the white letter takes the colour itself, and the outline is darkened
    // by it too.
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    const SDL_FRect to = {left + static_cast<float>(placed.x), top,
                          static_cast<float>(placed.glyph->width),
                          static_cast<float>(placed.glyph->height)};
    SDL_RenderCopyF(renderer_, texture, nullptr, &to);
  }
}

}  // namespace tobbel
