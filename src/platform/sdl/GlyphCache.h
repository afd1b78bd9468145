#pragma once

#include <array>
#include <map>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace tobbel {

class FontCache;

// Texts that change every frame (the play timer, counters) drawn from cached glyphs instead of
// a texture made per text: each glyph of a size is made once, the letter on its dark outline
// stamped and blended as TextCache does a whole text, and a text is laid out from the glyphs'
// advances, so it looks as TextCache's texture of it does. Only one-line texts of digits and
// number signs take this way: their glyphs are few and they have no kerning to follow.
class GlyphCache {
 public:
  struct Glyph {
    SDL_Texture* letter = nullptr;
    int width = 0;  // the outline's border included
    int height = 0;
    int advance = 0;
  };
  struct Placed {
    const Glyph* glyph = nullptr;
    int x = 0;  // from the left of the text's box
  };
  // A laid-out text: the size of TextCache's texture of it and where each glyph goes.
  struct Run {
    int width = 0;
    int height = 0;
    std::vector<Placed> glyphs;
  };

  GlyphCache(SDL_Renderer* renderer, FontCache& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // A text this cache draws: one line of the characters "0123456789:.,+-*/%= ".
  [[nodiscard]] static bool Suits(std::string_view text);

  // The text laid out at that size; the run is the cache's own, valid until the next call.
  // nullptr without a font or for a text that does not suit.
  [[nodiscard]] const Run* Layout(std::string_view text, int fontPixels);
  // Draws a laid-out run with its box's top-left at (left, top), tinted.
  void Draw(const Run& run, float left, float top, const std::array<float, 4>& color) const;
  [[nodiscard]] std::size_t GlyphsMade() const { return made_; }

 private:
  static constexpr int kFirst = 32;
  static constexpr int kLast = 127;
  using Sized = std::array<Glyph, kLast - kFirst>;

  [[nodiscard]] const Glyph* Get(char c, int fontPixels);
  [[nodiscard]] Glyph Make(char c, int fontPixels);

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  std::map<int, Sized> glyphs_;  // by font pixels
  Run run_;
  std::size_t made_ = 0;
};

}  // namespace tobbel
