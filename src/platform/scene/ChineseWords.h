#pragma once

#include <cstddef>
#include <string_view>

namespace tobbel {

// The Chinese words a line should not be broken inside: the words of the game's own texts (its
// documents, screens and the coach's lines) and common words around them. A text is cut into
// words by the longest word that starts at each character; a character of no word is a word of
// its own.
class ChineseWords {
 public:
  static constexpr std::size_t kLongest = 4;  // characters

  // How many characters (1 to kLongest) the longest word at the start of `text` has, 1 when no
  // word starts there. `text` holds whole code points.
  [[nodiscard]] static std::size_t LongestAt(std::u32string_view text);
};

}  // namespace tobbel
