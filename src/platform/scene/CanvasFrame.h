#pragma once

#include "platform/scene/Canvas.h"

namespace tobbel {

class Node;

// Where a canvas node's own coordinates land on the window: origin in window pixels with y up,
// the rotation in radians, window pixels per local unit on each axis, and the node's area in its
// own coordinates. One rule for the draw list and for the pointer's hit test, so that a click
// lands on what was drawn there.
struct CanvasFrame {
  float originX = 0.0F;
  float originY = 0.0F;
  float angle = 0.0F;
  float scaleX = 1.0F;
  float scaleY = 1.0F;
  // Picture and text sizes relative to the scale: below 1 inside a figure in world units.
  float pictureScale = 1.0F;
  Canvas::Rect rect;

  // A canvas on a window of width x height: its area scaled to fit, in the middle.
  [[nodiscard]] static CanvasFrame OfCanvas(const Canvas& canvas, int width, int height);
  // A child node's frame: its layout rectangle placed in this frame's area, or, for a plain
  // node, its local position with this area passed on; turned and scaled by the node.
  [[nodiscard]] CanvasFrame Child(const Node& node) const;
  // Below a node that carries a CanvasFigure, lengths are in the figure's world units.
  void EnterFigure(const Node& node);
};

}  // namespace tobbel
