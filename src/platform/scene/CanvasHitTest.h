#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/scene/Canvas.h"

namespace tobbel {

class Node;
class Scene;

// Finds what a click or a tap on the window lands on: the topmost active toggle or PointerTarget
// of the screen layer under a window point, placed exactly as the draw list places it (the
// canvas scaled to the window, layout rectangles, positions, rotations and scales, masks).
// Topmost is the last in drawing order. A target's area is its layout rectangle, else the natural
// size of its picture (an Image or a SpriteRenderer), which the window's picture sizes answer.
// A toggle's graphic that is not drawn (the toggle off) is not hit either.
class CanvasHitTest {
 public:
  // A picture's natural size in picture pixels; nullopt when unknown.
  using PictureSizes = std::function<std::optional<Canvas::Vec2>(std::string_view path)>;

  void SetPictureSizes(PictureSizes sizes) { sizes_ = std::move(sizes); }

  // (x, y): window pixels with y down, on a window of width x height. Null: nothing there.
  [[nodiscard]] Node* TopmostAt(Scene& scene, float x, float y, int width, int height) const;

 private:
  struct Frame;
  void Walk(Node& node, const Frame& parent, float x, float y, Node*& found) const;
  [[nodiscard]] bool Hits(const Node& node, const Frame& frame, float x, float y) const;

  PictureSizes sizes_;
};

}  // namespace tobbel
