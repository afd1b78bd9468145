#include "HtmlText.h"

#include "Utf8Text.h"

namespace tobbel::server {

std::string HtmlText(std::string_view raw) {
  // What the store holds may be any bytes: the page is UTF-8 whatever they are.
  const std::string repaired = Utf8Text::Repaired(raw);
  const std::string_view text = repaired;
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Control characters have no place on the page.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
          out += ' ';
        else
          out += c;
    }
  }
  return out;
}

}  // namespace tobbel::server
