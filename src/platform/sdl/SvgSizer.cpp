#include "platform/sdl/SvgSizer.h"

#include <array>
#include <cctype>

namespace tobbel {
namespace {

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Removes the attribute (name="..." or name='...') from the tag's text, if it is there.
// Returns whether it was.
bool Remove(std::string& tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    const bool startsWord = at > 0 && IsSpace(tag[at - 1]);
    std::size_t p = at + name.size();
    while (p < tag.size() && IsSpace(tag[p]))
      ++p;
    if (!startsWord || p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && IsSpace(tag[p]))
      ++p;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
    const std::size_t close = tag.find(tag[p], p + 1);
    if (close == std::string::npos) return false;
    tag.erase(at - 1, close + 1 - (at - 1));
    return true;
  }
  return false;
}

bool Has(const std::string& tag, std::string_view name) {
  std::string copy = tag;
  return Remove(copy, name);
}

}  // namespace

std::string SvgSizer::Resized(std::string_view svg, int width, int height, int naturalWidth,
                              int naturalHeight) {
  std::size_t open = svg.find("<svg");
  while (open != std::string_view::npos && open + 4 < svg.size() && !IsSpace(svg[open + 4]) &&
         svg[open + 4] != '>') {
    open = svg.find("<svg", open + 4);
  }
  if (open == std::string_view::npos) return std::string(svg);
  const std::size_t close = svg.find('>', open);
  if (close == std::string_view::npos) return std::string(svg);
  // The attributes of the root element, from just after "<svg" to before ">" (or "/>").
  std::size_t end = close;
  if (end > open && svg[end - 1] == '/') --end;
  std::string tag(svg.substr(open + 4, end - (open + 4)));
  for (const std::string_view name : {"width", "height", "preserveAspectRatio"}) {
    while (Remove(tag, name)) {
    }
  }
  if (!Has(tag, "viewBox")) {
    tag += " viewBox=\"0 0 " + std::to_string(naturalWidth) + " " + std::to_string(naturalHeight) +
           "\"";
  }
  tag += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" preserveAspectRatio=\"none\"";

  std::string out(svg.substr(0, open + 4));
  out += tag;
  out += svg.substr(end);
  return out;
}

}  // namespace tobbel
