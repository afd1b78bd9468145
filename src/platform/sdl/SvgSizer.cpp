/*
 * Reads the size an SVG text declares on its root element, and rewrites that element so the
 * picture comes out at a chosen pixel size, whole or only a part of it. All of this is searching
 * and editing of text: the root tag's attributes are changed and what lies around them is copied
 * as it is. For reading, the attributes are cut out first, then looked up by name and turned into
 * pixels. For resizing, the old sizing attributes are stripped before new ones are appended. No
 * state is kept between calls.
 */
#include "platform/sdl/SvgSizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace tobbel {
namespace {

bool IsSpace(char c) {
  // std::isspace takes only values of an unsigned char or EOF; a negative char, as UTF-8 bytes can
  // be, would be undefined behaviour without the cast.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Removes the attribute (name="..." or name='...') from the tag's text, if it is there.
// Returns whether it was.
bool Remove(std::string& tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    // A hit inside a longer name does not count: "width" is also found in "stroke-width", where a
    // '-' stands before it.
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
    // The space before the name goes too, so ` width="5" id="a"` becomes ` id="a"`. startsWord has
    // made sure that at is at least 1.
    tag.erase(at - 1, close + 1 - (at - 1));
    return true;
  }
  return false;
}

bool Has(const std::string& tag, std::string_view name) {
  std::string copy = tag;
  return Remove(copy, name);
}

// The root element's attributes, from just after "<svg" to before ">" (or "/>"); nullopt when
// there is no root element.
std::optional<std::string_view> RootAttributes(std::string_view svg, std::size_t* openAt = nullptr,
                                               std::size_t* endAt = nullptr) {
  std::size_t open = svg.find("<svg");
  // Passes over elements whose names merely begin with "svg", until a space or '>' follows.
  while (open != std::string_view::npos && open + 4 < svg.size() && !IsSpace(svg[open + 4]) &&
         svg[open + 4] != '>') {
    open = svg.find("<svg", open + 4);
  }
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = svg.find('>', open);
  if (close == std::string_view::npos) return std::nullopt;
  std::size_t end = close;
  if (end > open && svg[end - 1] == '/') --end;
  if (openAt != nullptr) *openAt = open;
  if (endAt != nullptr) *endAt = end;
  // The view points into svg and is valid only as long as that text is.
  return svg.substr(open + 4, end - (open + 4));
}

// The quoted value of the attribute; nullopt when it is not there.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !IsSpace(tag[at - 1])) continue;
    std::size_t p = at + name.size();
    while (p < tag.size() && IsSpace(tag[p]))
      ++p;
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && IsSpace(tag[p]))
      ++p;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
    const std::size_t close = tag.find(tag[p], p + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(p + 1, close - p - 1));
  }
  return std::nullopt;
}

// A length in pixels at 96 dpi; nullopt for percentages and text that is not a length.
std::optional<float> Length(const std::string& text) {
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  std::string unit(end);
  while (!unit.empty() && IsSpace(unit.back()))
    unit.pop_back();
  // Pixels per unit: "72pt" gives 72 * 96 / 72 = 96, the same as "1in". "50%" leaves "%" as its
  // unit, which matches no entry and ends in nullopt.
  static constexpr std::array<std::pair<std::string_view, float>, 7> kUnits = {{
      {"", 1.0F},
      {"px", 1.0F},
      {"pt", 96.0F / 72.0F},
      {"pc", 16.0F},
      {"mm", 96.0F / 25.4F},
      {"cm", 96.0F / 2.54F},
      {"in", 96.0F},
  }};
  for (const auto& [name, scale] : kUnits) {
    if (unit == name) return value * scale;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SvgSizer::Declared> SvgSizer::DeclaredSize(std::string_view svg) {
  const std::optional<std::string_view> tag = RootAttributes(svg);
  if (!tag) return std::nullopt;
  const auto width = Attribute(*tag, "width");
  const auto height = Attribute(*tag, "height");
  // -1: not declared as a length.
  const float w = width ? Length(*width).value_or(-1.0F) : -1.0F;
  const float h = height ? Length(*height).value_or(-1.0F) : -1.0F;
  // A declared zero counts as a size; a negative length is treated like a missing one.
  if (w >= 0 && h >= 0) return Declared{w, h};
  if (const auto box = Attribute(*tag, "viewBox")) {
    float x = 0;
    float y = 0;
    float bw = 0;
    float bh = 0;
    std::string numbers = *box;
    // The numbers may be parted by commas or spaces; with the commas gone one format reads both.
    // With width="100%", no height and viewBox="0,0,40,30" the result is 40 x 30.
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    if (std::sscanf(numbers.c_str(), "%f %f %f %f", &x, &y, &bw, &bh) == 4) {
      return Declared{w >= 0 ? w : bw, h >= 0 ? h : bh};
    }
  }
  // Only one side is known here; the other, still negative, becomes 0.
  if (w >= 0 || h >= 0) return Declared{std::max(w, 0.0F), std::max(h, 0.0F)};
  return std::nullopt;
}

std::string SvgSizer::Resized(std::string_view svg, int width, int height, int naturalWidth,
                              int naturalHeight) {
  // A part that covers everything leaves an existing viewBox untouched.
  return ResizedPart(svg, width, height, {0, 0, width, height}, naturalWidth, naturalHeight);
}

// width x height is the size of the whole picture and part a rectangle in those pixels; the result
// is part.width x part.height large. A text without a root element comes back unchanged.
std::string SvgSizer::ResizedPart(std::string_view svg, int width, int height, const Part& part,
                                  int naturalWidth, int naturalHeight) {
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
    // Repeated until none is left, as an attribute given twice is not well-formed XML.
    while (Remove(tag, name)) {
    }
  }
  const bool whole = part.x == 0 && part.y == 0 && part.width == width && part.height == height;
  if (!whole) {
    double box[4] = {0, 0, static_cast<double>(naturalWidth), static_cast<double>(naturalHeight)};
    if (auto given = Attribute(tag, "viewBox")) {
      std::replace(given->begin(), given->end(), ',', ' ');
      // Read apart from box, so that a viewBox with fewer than four numbers leaves the natural
      // size in place.
      double read[4] = {};
      if (std::sscanf(given->c_str(), "%lf %lf %lf %lf", &read[0], &read[1], &read[2], &read[3]) ==
          4) {
        std::copy(std::begin(read), std::end(read), std::begin(box));
      }
    }
    while (Remove(tag, "viewBox")) {
    }
    // viewBox units per pixel of the whole picture; width and height must not be 0 here. With
    // viewBox "0 0 100 50" at 400 x 200 both are 0.25, so the part at 200,0 of 200 x 100 gets "50
    // 0 50 25".
    const double perX = box[2] / width;
    const double perY = box[3] / height;
    char narrowed[160];
    std::snprintf(narrowed, sizeof narrowed, " viewBox=\"%.10g %.10g %.10g %.10g\"",
                  box[0] + (part.x * perX), box[1] + (part.y * perY), part.width * perX,
                  part.height * perY);
    tag += narrowed;
  } else if (!Has(tag, "viewBox")) {
    // Without a viewBox the new width and height would change only the visible area, not scale the
    // drawing.
    tag += " viewBox=\"0 0 " + std::to_string(naturalWidth) + " " + std::to_string(naturalHeight) +
           "\"";
  }
  // "none" stretches the viewBox to fill both sides exactly; the default would keep its
  // proportions and could leave margins, so parts would not meet at their edges.
  tag += " width=\"" + std::to_string(part.width) + "\" height=\"" + std::to_string(part.height) +
         "\" preserveAspectRatio=\"none\"";

  std::string out(svg.substr(0, open + 4));
  out += tag;
  // Starts at the "/>" or ">", so the appended attributes stand inside the tag.
  out += svg.substr(end);
  return out;
}

}  // namespace tobbel
