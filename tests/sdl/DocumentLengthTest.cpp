// The two privacy documents fit the rectangles their template gives them: broken into lines as
// the window draws them, on windows of several sizes (the font's pixel size is rounded, so a line
// holds a character more or less), each ends inside its rectangle (nothing cut off at the end of
// the scroll) and on one of them not far above its end (no long blank page to scroll through).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/LineBreaker.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/FontFile.h"
#include "platform/sdl/SdlLibrary.h"

namespace tobbel {
namespace {

const nlohmann::json* Child(const nlohmann::json& node, const std::string& name) {
  if (!node.contains("children")) return nullptr;
  for (const nlohmann::json& c : node["children"]) {
    if (c.value("name", "") == name) return &c;
  }
  return nullptr;
}

const nlohmann::json* Component(const nlohmann::json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (const nlohmann::json& c : node["components"]) {
    if (c.value("type", "") == type) return &c;
  }
  return nullptr;
}

TEST(DocumentLength, EachDocumentEndsInsideItsRectangleAndNearItsEnd) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  const std::unique_ptr<SdlLibrary> library = SdlLibrary::Start(error);
  ASSERT_TRUE(library) << error;
  ASSERT_TRUE(FontFile::Find()) << "no font (fonts-wqy-microhei)";
  FontCache fonts(*FontFile::Find());

  std::ifstream in(std::string(TOBBEL_RESOURCES_DIR) + "/Screens/ViewPrivacyProtocol.json");
  const nlohmann::json screen = nlohmann::json::parse(in);
  const nlohmann::json* view = Child(screen, "Scroll View");
  ASSERT_NE(view, nullptr);
  const nlohmann::json* viewport = Child(*view, "Viewport");
  ASSERT_NE(viewport, nullptr);
  const nlohmann::json* content = Child(*viewport, "Content");
  ASSERT_NE(content, nullptr);
  const float viewWidth = (*Component(*viewport, "LayoutRect"))["size"][0].get<float>();
  for (const char* name : {"Text", "Text1"}) {
    const nlohmann::json* node = Child(*content, name);
    ASSERT_NE(node, nullptr) << name;
    const nlohmann::json& rect = *Component(*node, "LayoutRect");
    const nlohmann::json& text = *Component(*node, "Text");
    // Stretched across the content: the view's width plus the rectangle's (negative) size.
    const int width = static_cast<int>(viewWidth + rect["size"][0].get<float>());
    const float height = rect["size"][1].get<float>();
    float longest = 0.0F;
    float skipAtLongest = 0.0F;
    for (const float scale : {1.0F, 2.0F / 3.0F, 0.5F, 4.0F / 3.0F, 0.75F}) {
      TTF_Font* font = fonts.Font(
          static_cast<int>(std::lround(static_cast<float>(text["fontSize"].get<int>()) * scale)));
      ASSERT_NE(font, nullptr);
      const int wrap = static_cast<int>(static_cast<float>(width) * scale);
      const std::vector<std::string> lines =
          LineBreaker::Break(text["text"].get<std::string>(), wrap, [font](std::string_view piece) {
            const std::string part(piece);
            int w = 0;
            int h = 0;
            return TTF_SizeUTF8(font, part.c_str(), &w, &h) == 0 ? w : 0;
          });
      const float skip = static_cast<float>(TTF_FontLineSkip(font)) / scale;
      const float drawn = static_cast<float>(lines.size()) * skip;
      EXPECT_LE(drawn, height) << name << " at " << scale << ": " << lines.size() << " lines";
      if (drawn > longest) {
        longest = drawn;
        skipAtLongest = skip;
      }
    }
    EXPECT_GE(longest, height - (2.0F * skipAtLongest))
        << name << ": " << longest << " of " << height;
  }
}

}  // namespace
}  // namespace tobbel
