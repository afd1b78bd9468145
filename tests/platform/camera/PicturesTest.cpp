// The shipped pictures: every picture path a template or sprite set names has a file, and every
// SVG is one the renderer (SDL_image's nanosvg) draws as drawn: well-formed XML with a viewBox,
// plain shapes with solid paint, nothing it would skip or fetch. The key colours that the
// screenshot test looks for stay where docs/ART.md says and nowhere else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/resource/ResourceLoader.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Two scans check the shipped tree: one gathers the picture paths from the JSON files and resolves
// each through ResourceLoader, the other walks the SVG files themselves. Both hand SVG text to
// SvgFault, which lets XmlReader check that it is well formed and then judges the root, elements
// and attributes it gathered, answering with the first fault or an empty string. The checker and
// the path collector are tried on small samples of their own, so that a failure in a shipped file
// can be told from one in the check. A last test takes the key colours from the art notes and
// searches the SVG texts for them.
const fs::path kResources = TOBBEL_RESOURCES_DIR;
const fs::path kArtNotes = kResources / ".." / "docs" / "ART.md";

// An SVG of our own art is a few KB; one far bigger has a raster or a runaway generator in it.
constexpr std::uintmax_t kLargestSvgBytes = 20 * 1024;

// Binary mode keeps the line-end bytes inside a PNG signature as they are. A file that cannot be
// opened gives an empty string, which SvgFault then reports as having no root element.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cast to unsigned char is needed because tolower is undefined for the negative values a plain
// char can hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// ---- picture references

// Name suffixes of the sign pictures a sprite number's "spriteSet" prefix expands to, in the
// order of its sign list (+ - * / = > <).
constexpr std::array<const char*, 7> kSignSuffixes = {"plus", "minus", "mul", "div",
                                                      "eq",   "gt",    "lt"};

// The length is compared first, as the subtraction would otherwise wrap round and substr would
// throw. A text equal to the ending counts as ending with it.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Every picture path named anywhere in a parsed resource: "sprite" settings of sprites and
// images and of animation keyframes (any key "sprite" or ending in "Sprite"), picture lists
// (keys ending in "Sprits" or "Sprites", such as a sprite number's "NumSprits" and "OpeSprits"),
// and the pictures a "spriteSet" prefix stands for.
void CollectPictures(const nlohmann::json& node, std::set<std::string>& into) {
  // Strings lying directly in an array are not taken here, since only the key above tells whether
  // a list holds pictures; "rects": ["not/a/picture"] adds nothing.
  if (node.is_array()) {
    for (const auto& item : node)
      CollectPictures(item, into);
    return;
  }
  if (!node.is_object()) return;
  for (const auto& [key, value] : node.items()) {
    // A value of another type fails this test and reaches the last branch, so objects below such a
    // key are still searched.
    if ((key == "sprite" || EndsWith(key, "Sprite")) && value.is_string()) {
      // An empty string means that no picture is set, and as a path it would fail the file check
      // later.
      if (!value.get<std::string>().empty()) into.insert(value.get<std::string>());
    } else if ((EndsWith(key, "Sprits") || EndsWith(key, "Sprites")) && value.is_array()) {
      for (const auto& item : value)
        if (item.is_string()) into.insert(item.get<std::string>());
    } else if (key == "spriteSet" && value.is_string()) {
      const auto prefix = value.get<std::string>();
      // One prefix stands for 17 paths: "N/big" gives N/big_0 to N/big_9 and then seven signs from
      // N/big_plus to N/big_lt.
      for (int digit = 0; digit <= 9; ++digit)
        into.insert(prefix + "_" + std::to_string(digit));
      for (const char* sign : kSignSuffixes)
        into.insert(prefix + "_" + sign);
    } else {
      CollectPictures(value, into);
    }
  }
}

// The pictures every JSON file under the tree names, with the first file naming each.
std::map<std::string, std::string> PicturesNamedIn(const fs::path& root) {
  std::map<std::string, std::string> named;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // With the last argument false, a syntax error gives a discarded value instead of an
    // exception, so one bad file does not end the scan.
    const auto doc = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
    if (doc.is_discarded()) continue;  // malformed templates are the template loader's tests'
    std::set<std::string> pictures;
    CollectPictures(doc, pictures);
    // The emplace keeps the entry that is already there, so a picture used by many files is
    // reported with the first one the scan came to.
    for (const auto& picture : pictures)
      named.emplace(picture, fs::relative(entry.path(), root).string());
  }
  return named;
}

// ---- SVG check

// What a small XML reader finds in an SVG document.
struct SvgDocument {
  std::string root;                                             // the root element's name
  std::map<std::string, std::string> rootAttributes;            // of the root element
  std::set<std::string> elements;                               // every element name used
  std::vector<std::pair<std::string, std::string>> attributes;  // every attribute, in order
};

// The colon counts as part of a name, so xlink:href is read as one name and SvgFault can test its
// ending.
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == ':' ||
         c == '.';
}

// A well-formedness reader for the subset of XML an SVG file uses: a prolog, comments,
// elements with quoted attributes, character data and the five predefined or numeric entity
// references. Nullopt with the reason in `why` at the first fault.
class XmlReader {
 public:
  // Only a view is kept, so the text must outlive the reader. The document that Read returns holds
  // copies and does not depend on it.
  explicit XmlReader(std::string_view text) : text_(text) {}

  // Each round of the loop takes one run of text or one piece of markup and leaves at_ just behind
  // it. The names of the elements still open form a stack that every end tag is checked against:
  // in <svg><g></svg> the stack is svg, g when </svg> arrives, so the answer is "</svg> closes g".
  std::optional<SvgDocument> Read(std::string& why) {
    SvgDocument doc;
    std::vector<std::string> open;
    bool rootDone = false;
    while (at_ < text_.size()) {
      if (text_[at_] != '<') {
        // When no further < follows, find gives npos, and the minimum turns that into the end of
        // the text.
        const size_t end = std::min(text_.find('<', at_), text_.size());
        const std::string_view data = text_.substr(at_, end - at_);
        // Between the prolog, the root and the end of the file only white space may stand.
        if (open.empty() && data.find_first_not_of(" \t\r\n") != std::string_view::npos) {
          return Fail(why, "text outside the root element");
        }
        if (!EntitiesValid(data)) return Fail(why, "a bad entity reference in the text");
        at_ = end;
        continue;
      }
      if (Starts("<?xml")) {
        if (at_ != 0) return Fail(why, "an XML declaration that is not at the start");
        if (!SkipPast("?>")) return Fail(why, "an unclosed XML declaration");
      } else if (Starts("<!--")) {
        if (!SkipPast("-->")) return Fail(why, "an unclosed comment");
      } else if (Starts("<!")) {
        // Comments were taken by the branch above, so what is left here starts some other
        // declaration. Swapping the two branches would refuse every comment.
        return Fail(why, "a DOCTYPE, CDATA or other declaration");
      } else if (Starts("</")) {
        at_ += 2;
        const std::string name = Name();
        SkipSpace();
        if (name.empty() || !Eat('>')) return Fail(why, "a malformed end tag");
        if (open.empty() || open.back() != name) {
          return Fail(why, "</" + name + "> closes " + (open.empty() ? "nothing" : open.back()));
        }
        open.pop_back();
        // An empty stack after an end tag means that the root was closed, and any further element
        // is then a second root.
        if (open.empty()) rootDone = true;
      } else {
        ++at_;
        const std::string name = Name();
        if (name.empty()) return Fail(why, "a tag without a name");
        if (rootDone && open.empty()) return Fail(why, "a second root element <" + name + ">");
        std::map<std::string, std::string> attributes;
        // The reason is already in why, so this returns at once and does not go through Fail,
        // which would overwrite it.
        if (!Attributes(attributes, doc.attributes, why)) return std::nullopt;
        const bool selfClosing = Eat('/');
        // A slash that is not followed directly by > ends here as well, as nothing is skipped
        // between the two.
        if (!Eat('>')) return Fail(why, "<" + name + "> is not closed by >");
        // The element is not on the stack yet, so an empty stack marks it as the root.
        if (open.empty()) {
          doc.root = name;
          doc.rootAttributes = attributes;
        }
        doc.elements.insert(name);
        // A self-closing element has no end tag to wait for and never goes on the stack. As the
        // root it completes the document by itself.
        if (selfClosing) {
          if (open.empty()) rootDone = true;
        } else {
          open.push_back(name);
        }
      }
    }
    // The top of the stack is the innermost open element, so <svg><g> is reported as <g> never
    // closed.
    if (!open.empty()) return Fail(why, "<" + open.back() + "> is never closed");
    // Reached by an empty file and by one that has only a declaration, comments or white space.
    if (doc.root.empty()) return Fail(why, "no root element");
    return doc;
  }

 private:
  std::optional<SvgDocument> Fail(std::string& why, std::string reason) {
    why = std::move(reason);
    return std::nullopt;
  }
  // Does the same as Fail for the helpers that return bool.
  static bool Refuse(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
  }
  bool Starts(std::string_view prefix) const { return text_.substr(at_, prefix.size()) == prefix; }
  // When the ending is not found the position stays where it was.
  bool SkipPast(std::string_view end) {
    const size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) return false;
    at_ = found + end.size();
    return true;
  }
  bool Eat(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0)
      ++at_;
  }
  // Returns an empty string when no name character stands here, which the callers treat as a
  // fault.
  std::string Name() {
    const size_t start = at_;
    while (at_ < text_.size() && IsNameChar(text_[at_]))
      ++at_;
    return std::string(text_.substr(start, at_ - start));
  }
  // Each & needs a ; after it with a known name or a number between them. The value a&b fails for
  // want of the semicolon.
  static bool EntitiesValid(std::string_view data) {
    for (size_t amp = data.find('&'); amp != std::string_view::npos;
         amp = data.find('&', amp + 1)) {
      const size_t semi = data.find(';', amp);
      if (semi == std::string_view::npos) return false;
      const std::string_view ref = data.substr(amp + 1, semi - amp - 1);
      static const std::set<std::string_view> kNamed = {"amp", "lt", "gt", "quot", "apos"};
      // Both &#65; and &#x41; pass, while a bare &#; fails on its length.
      const bool numeric = ref.size() > 1 && ref[0] == '#' &&
                           ref.find_first_not_of("0123456789abcdefABCDEFx", 1) == ref.npos;
      if (kNamed.count(ref) == 0 && !numeric) return false;
    }
    return true;
  }
  // Reads up to the / or > that ends the tag and leaves that character to the caller. The own map
  // serves to find repeats within one element, while all gathers the attributes of the whole
  // document.
  bool Attributes(std::map<std::string, std::string>& own,
                  std::vector<std::pair<std::string, std::string>>& all, std::string& why) {
    while (true) {
      const size_t before = at_;
      SkipSpace();
      // The end of the text counts as the end of the list too; the caller then misses the > and
      // reports the tag as not closed.
      if (at_ >= text_.size() || text_[at_] == '/' || text_[at_] == '>') return true;
      // Something follows but no space was skipped, as in a="1"b="2", where the second attribute
      // touches the first.
      if (at_ == before) return Refuse(why, "attributes not separated by space");
      const std::string name = Name();
      SkipSpace();
      if (name.empty() || !Eat('=')) return Refuse(why, "a malformed attribute");
      SkipSpace();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
        return Refuse(why, "attribute " + name + " is not quoted");
      }
      // The value runs to the next quote of the same kind, so the other kind may stand inside it.
      const char quote = text_[at_++];
      const size_t end = text_.find(quote, at_);
      if (end == std::string_view::npos) return Refuse(why, "an unclosed attribute value");
      const std::string_view value = text_.substr(at_, end - at_);
      at_ = end + 1;
      if (value.find('<') != std::string_view::npos || !EntitiesValid(value)) {
        return Refuse(why, "attribute " + name + " holds < or a bad entity");
      }
      // An emplace that inserts nothing means that the name was there before, which XML forbids
      // within one element.
      if (!own.emplace(name, std::string(value)).second) {
        return Refuse(why, "attribute " + name + " given twice");
      }
      all.emplace_back(name, std::string(value));
    }
  }

  std::string_view text_;
  size_t at_ = 0;
};

// Elements nanosvg skips (text, clipping, masks, patterns, symbols) or that need what our art
// does not use (defs and the gradients and filters kept in them, external images, style sheets).
const std::set<std::string> kRefusedElements = {
    "text",   "tspan",  "defs",   "linearGradient", "radialGradient", "filter",
    "image",  "use",    "style",  "clipPath",       "mask",           "pattern",
    "symbol", "marker", "script", "foreignObject"};

// Empty when the SVG text is one the renderer draws as drawn; otherwise the first fault.
std::string SvgFault(std::string_view text) {
  std::string why;
  const auto doc = XmlReader(text).Read(why);
  if (!doc) return "not well-formed XML: " + why;
  if (doc->root != "svg") return "the root element is <" + doc->root + ">, not <svg>";
  const auto viewBox = doc->rootAttributes.find("viewBox");
  if (viewBox == doc->rootAttributes.end()) return "no viewBox";
  std::istringstream numbers(viewBox->second);
  std::array<double, 4> box{};
  // Numbers may be separated by spaces, a comma or both. In "-5,-5,10,10" each round reads a
  // number and then drops the comma behind it, since the stream would fail on the comma as the
  // next number.
  for (double& n : box) {
    if (!(numbers >> n)) return "viewBox \"" + viewBox->second + "\" is not four numbers";
    if (numbers.peek() == ',') numbers.ignore();
  }
  std::string rest;
  // Whatever can still be read is one value too many: "0 0 10 10 4" leaves the 4.
  if (numbers >> rest) return "viewBox \"" + viewBox->second + "\" is not four numbers";
  // Only the width and height must be positive; the origin may be negative, as in a box centred on
  // 0.
  if (box[2] <= 0 || box[3] <= 0) return "viewBox \"" + viewBox->second + "\" has no area";
  // The set is sorted, so with several refused elements the first by name is reported, not the
  // first in the file.
  for (const auto& element : doc->elements) {
    if (kRefusedElements.count(element) != 0) return "uses <" + element + ">";
  }
  for (const auto& [name, value] : doc->attributes) {
    if (name == "class") return "uses a CSS class";
    // The bare name and any prefixed form such as xlink:href both point to something outside the
    // element.
    if (name == "href" || EndsWith(name, ":href")) return "refers to " + value;
    // Every attribute is searched and case is ignored, so a reference is found in fill, in stroke
    // and inside a style value alike.
    if (Lower(value).find("url(") != std::string::npos) return name + " paints by reference";
  }
  return {};
}

TEST(SvgFaultTest, AcceptsPlainShapesInAViewBox) {
  // The raw string needs its own delimiter, because the )" after translate(5 5 would end a plain
  // one. The sample also covers a declaration, a comment, nesting and single quotes.
  EXPECT_EQ(SvgFault(R"svg(<?xml version="1.0"?>
<!-- a dot -->
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">
  <g transform="translate(5 5)"><circle r="4" fill="#FF7A00" stroke="#2B2B3A"/></g>
  <path d='M 0,0 L 10,10'/>
</svg>)svg"),
            "");
  EXPECT_EQ(SvgFault(R"(<svg viewBox="-5,-5,10,10"><rect width="1" height="1"/></svg>)"), "");
}

TEST(SvgFaultTest, NamesWhatTheRendererCannotDrawAsDrawn) {
  struct Case {
    const char* what;
    const char* svg;
    const char* fault;
  };
  // Each sample breaks one rule, and the text beside it is the part of the answer that names that
  // rule. SvgFault stops at the first fault, so a sample with two could hide the one it is meant
  // for.
  const Case cases[] = {
      {"no viewBox", R"(<svg width="10" height="10"><rect/></svg>)", "no viewBox"},
      {"short viewBox", R"(<svg viewBox="0 0 10"/>)", "not four numbers"},
      {"long viewBox", R"(<svg viewBox="0 0 10 10 4"/>)", "not four numbers"},
      {"empty viewBox area", R"(<svg viewBox="0 0 0 10"/>)", "no area"},
      {"root not svg", R"(<g viewBox="0 0 1 1"/>)", "not <svg>"},
      {"text", R"(<svg viewBox="0 0 1 1"><text>7</text></svg>)", "<text>"},
      {"defs", R"(<svg viewBox="0 0 1 1"><defs/></svg>)", "<defs>"},
      {"gradient", R"(<svg viewBox="0 0 1 1"><linearGradient id="g"/></svg>)", "linearGradient"},
      {"radial gradient", R"(<svg viewBox="0 0 1 1"><radialGradient/></svg>)", "radialGradient"},
      {"filter", R"(<svg viewBox="0 0 1 1"><filter/></svg>)", "<filter>"},
      {"image", R"(<svg viewBox="0 0 1 1"><image/></svg>)", "<image>"},
      {"use", R"(<svg viewBox="0 0 1 1"><use/></svg>)", "<use>"},
      {"style sheet", R"(<svg viewBox="0 0 1 1"><style>.a{}</style></svg>)", "<style>"},
      {"css class", R"(<svg viewBox="0 0 1 1"><rect class="a"/></svg>)", "CSS class"},
      {"paint by reference", R"svg(<svg viewBox="0 0 1 1"><rect fill="url(#g)"/></svg>)svg",
       "by reference"},
      {"external picture", R"(<svg viewBox="0 0 1 1"><a xlink:href="x.png"/></svg>)",
       "refers to x.png"},
      {"unclosed element", R"(<svg viewBox="0 0 1 1"><g></svg>)", "closes g"},
      {"never closed", R"(<svg viewBox="0 0 1 1"><g>)", "never closed"},
      {"unquoted attribute", R"(<svg viewBox=0/>)", "not quoted"},
      {"attribute twice", R"(<svg viewBox="0 0 1 1" viewBox="0 0 1 1"/>)", "given twice"},
      {"bad entity", R"(<svg viewBox="0 0 1 1"><g id="a&b"/></svg>)", "bad entity"},
      {"two roots", R"(<svg viewBox="0 0 1 1"/><svg viewBox="0 0 1 1"/>)", "second root"},
      {"text outside", R"(<svg viewBox="0 0 1 1"/>junk)", "outside the root"},
      {"empty file", "", "no root element"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(SvgFault(c.svg), HasSubstr(c.fault)) << c.what;
  }
}

TEST(PictureReferencesTest, FindsSpritesKeyframesListsAndSpriteSets) {
  const auto doc = nlohmann::json::parse(R"({
    "name": "x",
    "components": [
      {"type": "SpriteRenderer", "sprite": "A/body"},
      {"type": "Image", "sprite": ""},
      {"type": "AnimationPlayer", "animations": {"hit": {"parts": {"head": [
        {"time": 0, "sprite": "A/head_hurt"}, {"time": 1, "rotation": 3}]}}}},
      {"type": "SNumbers", "spriteSet": "N/big", "NumSprits": ["N/d0"], "OpeSprits": ["N/o0"]},
      {"type": "Toggle", "onSprite": "A/on", "rects": ["not/a/picture"]}
    ],
    "children": [{"name": "c", "components": [{"type": "SpriteRenderer", "sprite": "A/leg"}]}]
  })");
  std::set<std::string> found;
  CollectPictures(doc, found);
  for (const char* expected : {"A/body", "A/head_hurt", "A/leg", "A/on", "N/d0", "N/o0", "N/big_0",
                               "N/big_9", "N/big_plus", "N/big_div", "N/big_lt"}) {
    EXPECT_EQ(found.count(expected), 1U) << expected;
  }
  EXPECT_EQ(found.count(""), 0U);
  EXPECT_EQ(found.count("not/a/picture"), 0U);
  // Six paths are written out in the sample and 17 come from the prefix N/big. The exact total
  // shows that nothing else, such as a name or a type, was taken for a picture.
  EXPECT_EQ(found.size(), 6U + 17U);
}

TEST(ShippedPicturesTest, EveryPictureTheResourcesNameIsADrawableFileOfItsOwn) {
  const auto named = PicturesNamedIn(kResources);
  // The hero alone names these; finding none would mean the scan reads nothing.
  for (const char* hero : {"Role/Player/vimo_body", "Role/Player/vimo_head_fear", "Number/big_7",
                           "Effect/eff_bloom"}) {
    EXPECT_EQ(named.count(hero), 1U) << hero << " is not among the named pictures";
  }
  ResourceLoader loader(kResources);
  for (const auto& [picture, namedIn] : named) {
    SCOPED_TRACE(picture + " (named in " + namedIn + ")");
    const auto file = loader.PicturePath(picture);
    // This must be an assertion, as the next line uses the path. It ends the whole test at the
    // first picture without a file.
    ASSERT_TRUE(file.has_value()) << "no .svg or .png for it";
    const std::string bytes = ReadFile(*file);
    if (file->extension() == ".png") {
      // Only the eight signature bytes are compared; the image data behind them is not decoded.
      EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << "not a PNG";
    } else {
      EXPECT_EQ(SvgFault(bytes), "");
    }
  }
}

// Goes by the files and not by the names in the JSON, so it also reaches an SVG that no resource
// mentions.
TEST(ShippedPicturesTest, EverySvgInTheTreeIsSmallAndDrawable) {
  int seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
    ++seen;
    SCOPED_TRACE(fs::relative(entry.path(), kResources).string());
    // The limit is 20 * 1024 = 20480 bytes, and a file of just that size still passes.
    EXPECT_LE(entry.file_size(), kLargestSvgBytes);
    EXPECT_EQ(SvgFault(ReadFile(entry.path())), "");
  }
  // Without this the test would pass on an empty or wrong folder, where the loop checks nothing.
  EXPECT_GT(seen, 0) << "no SVG under " << kResources;
}

// A key-colour row of docs/ART.md: "| what | #RRGGBB | Picture/path, Picture/path |".
struct KeyColour {
  std::string what;
  std::string colour;  // lower case, with the '#'
  std::vector<std::string> pictures;
};

// Picks the key rows out of the whole notes by their shape. From "| Hero | `#FF7A00` | A/body,
// A/leg |" come the name Hero, the colour #ff7a00 and two pictures.
std::vector<KeyColour> KeyColours(const std::string& notes) {
  std::vector<KeyColour> keys;
  std::istringstream lines(notes);
  for (std::string row; std::getline(lines, row);) {
    if (row.empty() || row[0] != '|') continue;
    std::vector<std::string> cells;
    // The leading bar is dropped, as it would otherwise make an empty first cell and move the
    // colour out of cells[1].
    std::istringstream cellStream(row.substr(1));
    for (std::string cell; std::getline(cellStream, cell, '|');) {
      // Backticks are trimmed along with the spaces, so a colour or path may be set as code in the
      // notes.
      const auto first = cell.find_first_not_of(" `");
      const auto last = cell.find_last_not_of(" `");
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    // Drops heading rows, their rule of dashes and the rows of other tables, since a colour cell
    // must be # and six more characters.
    if (cells.size() < 3 || cells[1].size() != 7 || cells[1][0] != '#') continue;
    KeyColour key{cells[0], Lower(cells[1]), {}};
    std::istringstream list(cells[2]);
    for (std::string picture; std::getline(list, picture, ',');) {
      const auto first = picture.find_first_not_of(" `");
      const auto last = picture.find_last_not_of(" `");
      // An entry with nothing in it, as after a trailing comma, is left out.
      if (first != std::string::npos)
        key.pictures.push_back(picture.substr(first, last - first + 1));
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

TEST(ShippedPicturesTest, KeyColoursAreInTheirPicturesAndNowhereElse) {
  // A screenshot test finds the hero and the platforms by these colours, so each must be drawn
  // where the notes say and by no other picture.
  const auto keys = KeyColours(ReadFile(kArtNotes));
  ASSERT_FALSE(keys.empty()) << "no key colours in " << kArtNotes;
  std::map<std::string, std::string> svgs;  // resource path -> lower-case text
  for (const auto& entry : fs::recursive_directory_iterator(kResources)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
    // Gives the form the notes use, without extension and with forward slashes on every platform,
    // so that the owners can be looked up directly.
    auto path = fs::relative(entry.path(), kResources).replace_extension().generic_string();
    // The key colours are in lower case, so the text has to be as well for the search to match.
    svgs.emplace(std::move(path), Lower(ReadFile(entry.path())));
  }
  for (const KeyColour& key : keys) {
    SCOPED_TRACE(key.what + " " + key.colour);
    // A key row without pictures comes back from KeyColours all the same and is refused here.
    EXPECT_FALSE(key.pictures.empty());
    const std::set<std::string> owners(key.pictures.begin(), key.pictures.end());
    for (const auto& picture : owners) {
      const auto svg = svgs.find(picture);
      ASSERT_NE(svg, svgs.end()) << picture << " is not a shipped SVG";
      // With its quotes the colour must be a whole attribute value, so a longer value that merely
      // begins with it does not count.
      EXPECT_THAT(svg->second, HasSubstr("\"" + key.colour + "\"")) << picture;
    }
    for (const auto& [picture, text] : svgs) {
      // The owners were checked above; for all the other SVGs the same quoted colour must be
      // absent.
      if (owners.count(picture) != 0) continue;
      EXPECT_EQ(text.find("\"" + key.colour + "\""), std::string::npos)
          << picture << " also paints with it";
    }
  }
}

}  // namespace
}  // namespace tobbel
