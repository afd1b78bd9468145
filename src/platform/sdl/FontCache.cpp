/*
 * Opens the font file through SDL_ttf on the first request for a pixel size and reuses that font
 * until the cache is destroyed.
 */
#include "platform/sdl/FontCache.h"

#include <SDL_ttf.h>

#include <string>

#include "platform/device/Log.h"

namespace tobbel {

// Must run before TTF_Quit, as the fonts are closed through the library.
FontCache::~FontCache() {
  for (const auto& [pixels, font] : fonts_)
    TTF_CloseFont(font);
}

TTF_Font* FontCache::Font(int pixels) {
  if (const auto it = fonts_.find(pixels); it != fonts_.end()) return it->second;
  if (file_.empty()) {
    if (!reported_) Log::Error("texts not drawn: no font file (install fonts-wqy-microhei)");
    reported_ = true;
    return nullptr;
  }
  // Face 0 of the collection is WenQuanYi Micro Hei itself (1 is its monospaced sibling).
  TTF_Font* font = TTF_OpenFontIndex(file_.c_str(), pixels, 0);
  if (font == nullptr) {
    if (!reported_) Log::Error("texts not drawn: " + file_.string() + ": " + TTF_GetError());
    reported_ = true;
    return nullptr;
  }
  // Only successes are stored, so a failed size is tried again on the next call, though not
  // reported again.
  fonts_[pixels] = font;
  return font;
}

}  // namespace tobbel
