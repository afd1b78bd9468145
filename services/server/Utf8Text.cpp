/*
 * Decodes UTF-8 one character at a time. The validity check and the repair both loop over the same
 * decoder, so they can't disagree about which bytes form a character.
 */
#include "Utf8Text.h"

namespace tobbel::server {

std::optional<char32_t> Utf8Text::Next(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The caller must pass at < text.size(), as both loops below do; there is no check here.
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t point = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u, least = 0x10000;
  } else {
    return std::nullopt;  // a continuation byte, or a lead that only overlong forms use
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return std::nullopt;
    point = (point << 6) | (byte(at + i) & 0x3Fu);
  }
  // E0 80 80 has a good shape but decodes to 0, below the 0x800 that three bytes must reach, so it
  // is refused as overlong.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    return std::nullopt;
  at += length;
  return point;
}

bool Utf8Text::Valid(std::string_view text) {
  for (std::size_t at = 0; at < text.size();)
    if (!Next(text, at)) return false;
  return true;
}

std::string Utf8Text::Repaired(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    if (Next(text, at)) {
      out.append(text.substr(from, at - from));
    } else {
      out += "\xEF\xBF\xBD";
      // A failed decode leaves at where it was, so without this step the loop would never end.
      ++at;
    }
  }
  return out;
}

}  // namespace tobbel::server
