#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tobbel::server {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
class Utf8Text {
 public:
  // The code point at text[at], moving at past it; none (at unchanged) when no valid one starts
  // there.
  [[nodiscard]] static std::optional<char32_t> Next(std::string_view text, std::size_t& at);
  [[nodiscard]] static bool Valid(std::string_view text);
  // Every byte that starts no valid character replaced by U+FFFD.
  [[nodiscard]] static std::string Repaired(std::string_view text);
};

}  // namespace tobbel::server
