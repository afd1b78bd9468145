#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tobbel {

// What a message may quote of an outside value: a short prefix, with control bytes and bytes
// that are not UTF-8 written as \xNN, so a bad file never reaches the terminal raw or whole.
class TextExcerpt {
 public:
  static constexpr std::size_t kDefaultBytes = 80;

  // The text itself when short and clean; otherwise the escaped prefix followed by
  // "... (N bytes)".
  [[nodiscard]] static std::string Of(std::string_view text, std::size_t maxBytes = kDefaultBytes);
};

}  // namespace tobbel
