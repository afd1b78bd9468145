#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tobbel {

// One parameter of a usage-log record as the caller gave it: a text, a whole number or a
// single-precision number. It becomes text only when its record is built.
class LogValue {
 public:
  LogValue(std::string text) : value_(std::move(text)) {}  // NOLINT: implicit on purpose
  LogValue(std::string_view text) : value_(std::string(text)) {}
  LogValue(const char* text) : value_(std::string(text)) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) LogValue(T number) : value_(static_cast<std::int64_t>(number)) {}
  // Kept in single precision, so a double caller logs the same text as a float one.
  template <std::floating_point T>
  LogValue(T number) : value_(static_cast<float>(number)) {}
  LogValue(bool) = delete;  // no text form agreed for truth values

  // Texts as they are, whole numbers in decimal, floats in their shortest form that reads back
  // to the same float ("0", "2.5", "0.33333334"); very large or small ones in exponent form
  // ("1e+10").
  [[nodiscard]] std::string Text() const;

 private:
  std::variant<std::string, std::int64_t, float> value_;
};

}  // namespace tobbel
