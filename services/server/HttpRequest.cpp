/*
 * Reads headers and parameters out of a request on demand: nothing is parsed ahead or kept, so
 * each call scans again.
 */
#include "HttpRequest.h"

#include <strings.h>
#include <optional>

namespace tobbel::server {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the first name=value pair of an &-joined list with that name.
std::optional<std::string> Field(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const std::size_t amp = list.find('&');
    const std::string_view pair = list.substr(0, amp);
    list = amp == std::string_view::npos ? std::string_view() : list.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    // The name is decoded before it is compared, so "%61=1" is found as "a". A pair without '=' is
    // all name, as substr up to npos takes the whole of it.
    if (HttpRequest::Decode(pair.substr(0, eq), true) != name) continue;
    // "a&b=1" has the parameter a with an empty value, which HasParam tells from a missing one.
    return eq == std::string_view::npos ? std::string()
                                        : HttpRequest::Decode(pair.substr(eq + 1), true);
  }
  return std::nullopt;
}

}  // namespace

std::string HttpRequest::Decode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && plusIsSpace) {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, an 'A'. The result is not decoded again: "%2541" ends as
      // "%41".
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0)
      return value;
  return {};
}

bool HttpRequest::FormBody() const {
  const std::string type = Header("Content-Type");
  // Compares just the 33 characters of the type, so a "; charset=" after it does no harm.
  return strncasecmp(type.c_str(), "application/x-www-form-urlencoded", 33) == 0;
}

bool HttpRequest::HasParam(std::string_view name) const {
  return Field(query, name) || (FormBody() && Field(body, name));
}

std::string HttpRequest::Param(std::string_view name) const {
  // The query goes before the body, even when its value is empty.
  if (auto value = Field(query, name)) return *value;
  if (FormBody())
    if (auto value = Field(body, name)) return *value;
  return {};
}

}  // namespace tobbel::server
