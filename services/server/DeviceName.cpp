/*
 * Checks the text of a form for a device's name character by character, then trims it.
 */
#include "DeviceName.h"

#include "Utf8Text.h"

namespace tobbel::server {

std::variant<std::string, DeviceName::Refusal> DeviceName::FromForm(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto point = Utf8Text::Next(text, at);
    if (!point) return Refusal{"the name is not UTF-8 text"};
    // Runs before the trimming, which takes off spaces alone: a tab or line break at either end
    // refuses the name.
    if (*point < 0x20 || (*point >= 0x7F && *point <= 0x9F))
      return Refusal{"the name holds a control character"};
  }
  const std::size_t first = text.find_first_not_of(' ');
  const std::string_view name = first == std::string_view::npos
                                    ? std::string_view()
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
  // Counted in bytes after trimming, so outer spaces cost nothing.
  if (name.size() > kMaxBytes) return Refusal{"the name is too long"};
  return std::string(name);
}

}  // namespace tobbel::server
