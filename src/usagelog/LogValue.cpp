/*
 * Turns a logged parameter into text according to the type it holds.
 */
#include "usagelog/LogValue.h"

#include <charconv>

namespace tobbel {

std::string LogValue::Text() const {
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&value_)) return std::to_string(*whole);
  char buffer[32];
  // to_chars writes no terminating null, so the returned end pointer bounds the text.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(value_),
                                 std::chars_format::general)
                       .ptr;
  return std::string(buffer, end);
}

}  // namespace tobbel
