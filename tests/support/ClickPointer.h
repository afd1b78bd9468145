#pragma once

#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "platform/input/InputBackend.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/CanvasHitTest.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"

namespace tobbel::test {

// The mouse of a test on a window of its own size: points at nodes of the shipped screens, whose
// pictures it sizes from the SVG files as the window would.
class ClickPointer {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  // The hit test's picture sizes: width and height of "ROOT/PATH.svg".
  static CanvasHitTest::PictureSizes SvgSizes(std::string root) {
    return [root = std::move(root)](std::string_view path) -> std::optional<Canvas::Vec2> {
      std::ifstream in(root + "/" + std::string(path) + ".svg");
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      static const std::regex size(R"re(<svg[^>]*\swidth="([0-9.]+)"[^>]*\sheight="([0-9.]+)")re");
      std::smatch m;
      if (!std::regex_search(text, m, size)) return std::nullopt;
      return Canvas::Vec2{std::stof(m[1].str()), std::stof(m[2].str())};
    };
  }

  // Where a node lies on the window, moved by offset reference units: for plain positions and
  // layout rectangles anchored at their parents' centres, with no turn or scale on the way up.
  static PointerFrame At(const Node& node, Canvas::Vec2 offset = {}) {
    float x = offset.x;
    float y = offset.y;
    for (const Node* n = &node; n != nullptr && n->GetComponent<Canvas>() == nullptr;
         n = n->Parent()) {
      // A layout rectangle anchored at its parent's centre sits at its anchored position.
      const auto* rect = n->GetComponent<LayoutRect>();
      const Canvas::Vec2 at = rect != nullptr
                                  ? rect->AnchoredPosition()
                                  : Canvas::Vec2{n->LocalPosition().x, n->LocalPosition().y};
      x += at.x;
      y += at.y;
    }
    return AtReference(x, y);
  }
  // A reference point (origin at the centre, y up) on the window.
  static PointerFrame AtReference(float x, float y) {
    const Canvas::Fit fit = Canvas::FitTo(Canvas::kReferenceResolution, kWidth, kHeight);
    PointerFrame p;
    p.present = true;
    p.x = (static_cast<float>(kWidth) * 0.5F) + (x * fit.scale);
    p.y = (static_cast<float>(kHeight) * 0.5F) - (y * fit.scale);
    p.windowWidth = kWidth;
    p.windowHeight = kHeight;
    return p;
  }
  static PointerFrame Hover(const Node& node) {
    PointerFrame p = At(node);
    p.moved = true;
    return p;
  }
  static PointerFrame Click(const Node& node) {
    PointerFrame p = At(node);
    p.moved = true;
    p.pressed = true;
    return p;
  }
};

}  // namespace tobbel::test
