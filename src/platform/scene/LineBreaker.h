#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tobbel {

// Breaks a text into lines no wider than a width, by the usual rules for Chinese with Latin words
// among it: a line may break between two Chinese words (ChineseWords), never inside one, nor
// before closing punctuation ("，", "。", "）", "》", ...) nor after opening punctuation ("（",
// "《", ...); a Latin word, a number, an address or a path (a run of ASCII without spaces) stays
// whole, as does a name in book-title brackets (《...》) and a list number with what follows it
// ("1. ..."). A line ends at a clause's end ("，", "。", ...) rather than carry a few words of
// the next clause (up to a fifth of the width), and a paragraph's last line never holds one or
// two characters alone: words come down from the line before. Breaks of the text ('\n') are
// kept; spaces where a line breaks are dropped. Only a piece wider than the whole width is cut,
// between characters.
class LineBreaker {
 public:
  // The width of a piece of text, in the caller's units (pixels of a font).
  using Measure = std::function<int(std::string_view)>;

  [[nodiscard]] static std::vector<std::string> Break(std::string_view text, int width,
                                                      const Measure& measure);
};

}  // namespace tobbel
