#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;

namespace tobbel {

class FontCache;

// Textures of texts: white letters, with a thin dark outline so that a text reads on any
// background, or plain (to be tinted dark on a light page); lines are centred or start at the
// left, broken by the rules for Chinese (LineBreaker). A texture is made once per text, size,
// wrap width, alignment and outline, and let go when not drawn for kKeepFrames frames (a counting
// label makes a new text each step).
class TextCache {
 public:
  static constexpr std::uint64_t kKeepFrames = 120;

  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };

  TextCache(SDL_Renderer* renderer, FontCache& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // wrapWidth: pixels, 0 for no wrapping. nullptr when there is no font or nothing to show.
  [[nodiscard]] const Rendered* Get(std::string_view text, int fontPixels, int wrapWidth,
                                    bool alignLeft = false, bool outline = true);
  void EndFrame();
  [[nodiscard]] std::size_t Size() const { return entries_.size(); }

  // The outline's thickness for a font size.
  [[nodiscard]] static int OutlinePixels(int fontPixels);

 private:
  using Key = std::tuple<std::string, int, int, bool, bool>;
  using KeyView = std::tuple<std::string_view, int, int, bool, bool>;
  struct Less {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return KeyView(std::get<0>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a),
                     std::get<4>(a)) < KeyView(std::get<0>(b), std::get<1>(b), std::get<2>(b),
                                               std::get<3>(b), std::get<4>(b));
    }
  };

  [[nodiscard]] Rendered Render(std::string_view text, int fontPixels, int wrapWidth,
                                bool alignLeft, bool outline);

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  std::map<Key, Rendered, Less> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace tobbel
