/*
 * Turns outside text into something a log message can quote. Of walks the input one unit at a
 * time, copying printable ASCII and well-formed UTF-8 sequences and escaping other bytes, until
 * the input ends or the output reaches its limit. Utf8Length decides which high bytes count as
 * text.
 */
#include "platform/resource/TextExcerpt.h"

#include <cstdio>

namespace tobbel {
namespace {

// Length of the well-formed UTF-8 sequence starting at text[at], or 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
  // counts as malformed.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and values above U+10FFFF.
  const unsigned char second = byte(at + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second > 0x9F) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second > 0x8F) return 0;
  return length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  out += hex;
}

}  // namespace

std::string TextExcerpt::Of(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::size_t at = 0;
  // The limit counts output bytes and is tested before each unit, so the prefix can pass it: at 79
  // of 80 bytes, a four-byte escape still goes in and gives 83.
  while (at < text.size() && out.size() < maxBytes) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++at;
    } else if (byte >= 0x80) {
      if (const std::size_t length = Utf8Length(text, at); length != 0) {
        out.append(text.substr(at, length));
        at += length;
      } else {
        AppendEscaped(out, byte);
        ++at;
      }
    } else {
      AppendEscaped(out, byte);
      ++at;
    }
  }
  if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace tobbel
