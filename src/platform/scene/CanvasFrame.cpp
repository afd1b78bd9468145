/*
 * Builds the chain of transforms that carries canvas nodes onto the window. OfCanvas makes the
 * first frame, Child derives each further one from its parent's, and EnterFigure then changes the
 * units for what lies below.
 */
#include "platform/scene/CanvasFrame.h"

#include <cmath>
#include <numbers>

#include "platform/scene/CanvasFigure.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"

namespace tobbel {
namespace {

constexpr float kDegreesPerRadian = 180.0F / std::numbers::pi_v<float>;

}  // namespace

CanvasFrame CanvasFrame::OfCanvas(const Canvas& canvas, int width, int height) {
  const Canvas::Fit fit = canvas.FitTo(width, height);
  CanvasFrame frame;
  // The canvas origin is the window's centre, so its area runs equally far to both sides.
  frame.originX = static_cast<float>(width) * 0.5F;
  frame.originY = static_cast<float>(height) * 0.5F;
  frame.scaleX = fit.scale;
  frame.scaleY = fit.scale;
  frame.rect = {{-fit.size.x * 0.5F, -fit.size.y * 0.5F}, {fit.size.x * 0.5F, fit.size.y * 0.5F}};
  return frame;
}

CanvasFrame CanvasFrame::Child(const Node& node) const {
  Canvas::Vec2 offset;
  CanvasFrame frame;
  // A layout rectangle takes precedence: the node's local position is then not read.
  if (const auto* layout = node.GetComponent<LayoutRect>()) {
    const Canvas::Placement placement = Canvas::Place(rect, *layout);
    offset = placement.pivot;
    frame.rect = placement.rect;
  } else {
    const Vector3 local = node.LocalPosition();
    offset = {local.x, local.y};
    // The parent's area is unchanged on the window; subtracting the offset expresses it from this
    // node's origin.
    frame.rect = {{rect.min.x - offset.x, rect.min.y - offset.y},
                  {rect.max.x - offset.x, rect.max.y - offset.y}};
  }
  const float cosA = std::cos(angle);
  const float sinA = std::sin(angle);
  const float dx = offset.x * scaleX;
  const float dy = offset.y * scaleY;
  // The offset is in the parent's units, so it takes the parent's scale and angle, not the node's
  // own.
  frame.originX = originX + (cosA * dx) - (sinA * dy);
  frame.originY = originY + (sinA * dx) + (cosA * dy);
  frame.angle = angle + (node.LocalEulerAngles().z / kDegreesPerRadian);
  frame.scaleX = scaleX * node.LocalScale().x;
  frame.scaleY = scaleY * node.LocalScale().y;
  frame.pictureScale = pictureScale;
  return frame;
}

void CanvasFrame::EnterFigure(const Node& node) {
  if (node.GetComponent<CanvasFigure>() == nullptr) return;
  // The two factors cancel, so pictures keep their size while positions grow a hundredfold.
  scaleX *= CanvasFigure::kUnit;
  scaleY *= CanvasFigure::kUnit;
  pictureScale /= CanvasFigure::kUnit;
}

}  // namespace tobbel
