#pragma once

#include <filesystem>
#include <map>

struct _TTF_Font;

namespace tobbel {

// The game's font opened once per pixel size. Without a font file texts are not drawn.
class FontCache {
 public:
  // An empty path: no font (every Font call answers nullptr).
  explicit FontCache(std::filesystem::path file) : file_(std::move(file)) {}
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font at that size (pixels from the top of the tallest glyph to the bottom of the
  // lowest); nullptr (reported once) when the file cannot be opened.
  [[nodiscard]] _TTF_Font* Font(int pixels);

 private:
  std::filesystem::path file_;
  std::map<int, _TTF_Font*> fonts_;
  bool reported_ = false;
};

}  // namespace tobbel
