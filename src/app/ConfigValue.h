#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tobbel {

// Readers for the value syntaxes of the configuration (every value there is a string). Each
// reader accepts the whole text or nothing: nullopt for a value that does not parse, so that a
// stray space or trailing character is a fault rather than a silent partial read.
class ConfigValue {
 public:
  using Pair = std::pair<std::int32_t, std::int32_t>;

  // A plain whole number: decimal digits only, no sign, fitting 32 bits.
  [[nodiscard]] static std::optional<std::int32_t> ReadWhole(std::string_view text);

  // A count: "n" gives (n, n), "a-b" gives (a, b); the level builder draws from a to b when it
  // builds. More than two parts ("1-2-3") are refused rather than cut to the first two. The order
  // of a and b is not judged here (the config checker does that).
  [[nodiscard]] static std::optional<Pair> ReadCount(std::string_view text);
  // A range: written like a count, read as the pair itself.
  [[nodiscard]] static std::optional<Pair> ReadRange(std::string_view text);

  // Row keys joined by '-'; "0" is the empty list. Keys are non-empty and hold no whitespace.
  [[nodiscard]] static std::optional<std::vector<std::string>> ReadKeyList(std::string_view text);
  // Operators joined by ','; "0" is the empty list. Each entry is "+", "-", "*" or "/", or two of
  // them joined by '|' (the pairs of the combined types, such as "-|+").
  [[nodiscard]] static std::optional<std::vector<std::string>> ReadOperatorList(
      std::string_view text);
  // Template names joined by '|'; names are non-empty and hold no whitespace.
  [[nodiscard]] static std::optional<std::vector<std::string>> ReadNameList(std::string_view text);

  // A decimal with a point as separator ("2.4", "3", "-0.5"), read the same whatever the locale.
  // Exponents, hex, "inf", "nan" and a comma separator ("2,4") are refused.
  [[nodiscard]] static std::optional<float> ReadDecimal(std::string_view text);

  // "+", "-", "*" or "/".
  [[nodiscard]] static bool IsOperator(std::string_view text);
  // Two operators joined by '|'.
  [[nodiscard]] static bool IsOperatorPair(std::string_view text);
};

}  // namespace tobbel
