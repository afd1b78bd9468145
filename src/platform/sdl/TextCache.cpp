#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/scene/LineBreaker.h"
#include "platform/sdl/FontCache.h"

namespace tobbel {
namespace {

constexpr SDL_Color kFill = {255, 255, 255, 255};
constexpr SDL_Color kOutline = {30, 30, 40, 255};

// The text broken into lines of at most wrap pixels, one line a '\n'.
std::string BrokenLines(TTF_Font* font, const std::string& text, int wrap) {
  const std::vector<std::string> lines =
      LineBreaker::Break(text, wrap, [font](std::string_view piece) {
        const std::string part(piece);
        int width = 0;
        int height = 0;
        return TTF_SizeUTF8(font, part.c_str(), &width, &height) == 0 ? width : 0;
      });
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    // An empty line still takes its height.
    out += lines[i].empty() ? std::string(" ") : lines[i];
  }
  return out;
}

SDL_Surface* RenderLines(TTF_Font* font, const std::string& text, SDL_Color color, int wrap) {
  // The lines are already broken to fit: the slack keeps the font's own wrapping out of them.
  constexpr int kSlack = 2;
  return wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color,
                                                   static_cast<Uint32>(wrap + kSlack))
                  : TTF_RenderUTF8_Blended(font, text.c_str(), color);
}

// A wrapped surface is as wide as the wrap width; a text that fits on one line keeps its own
// width instead, so it centres where it is placed.
int WrapFor(TTF_Font* font, const std::string& text, int wrap) {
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
  return std::max(1, fontPixels / 16);
}

const TextCache::Rendered* TextCache::Get(std::string_view text, int fontPixels, int wrapWidth,
                                          bool alignLeft, bool outline) {
  if (text.empty() || fontPixels < 1) return nullptr;
  const KeyView key(text, fontPixels, wrapWidth, alignLeft, outline);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Rendered rendered = Render(text, fontPixels, wrapWidth, alignLeft, outline);
    if (rendered.texture == nullptr) return nullptr;
    it = entries_
             .emplace(Key(std::string(text), fontPixels, wrapWidth, alignLeft, outline), rendered)
             .first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

void TextCache::EndFrame() {
  ++frame_;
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
  std::string value(text);
  wrapWidth = WrapFor(font, value, wrapWidth);
  if (wrapWidth > 0) value = BrokenLines(font, value, wrapWidth);
  // The font is shared by every text of its size: each render sets the alignment it needs.
  TTF_SetFontWrappedAlign(font, alignLeft ? TTF_WRAPPED_ALIGN_LEFT : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* fill = RenderLines(font, value, kFill, wrapWidth);
  SDL_Surface* shade =
      fill != nullptr && outline ? RenderLines(font, value, kOutline, wrapWidth) : nullptr;
  if (fill == nullptr) return {};
  const int border = outline ? OutlinePixels(fontPixels) : 0;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(
      0, fill->w + (2 * border), fill->h + (2 * border), 32, SDL_PIXELFORMAT_ARGB8888);
  Rendered rendered;
  if (canvas != nullptr) {
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
    // The dark letters stamped around the place of the white ones make the outline.
    if (shade != nullptr) {
      SDL_SetSurfaceBlendMode(shade, SDL_BLENDMODE_BLEND);
      for (int dy = -border; dy <= border; dy += border) {
        for (int dx = -border; dx <= border; dx += border) {
          if (dx == 0 && dy == 0) continue;
          SDL_Rect at = {border + dx, border + dy, shade->w, shade->h};
          SDL_BlitSurface(shade, nullptr, canvas, &at);
        }
      }
    }
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    SDL_Rect at = {border, border, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, canvas, &at);
    rendered.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    rendered.width = canvas->w;
    rendered.height = canvas->h;
    if (rendered.texture != nullptr) SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(canvas);
  }
  if (shade != nullptr) SDL_FreeSurface(shade);
  SDL_FreeSurface(fill);
  return rendered;
}

}  // namespace tobbel
