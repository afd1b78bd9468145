/*
 * Turns settings into a reference size and computes two things from it: how the canvas fits a
 * window, and where a child lands in its parent. The reference size is checked on both ways in, so
 * the divisions in FitTo, when given the stored value, have positive divisors. The fit and
 * placement rules are static and work from their arguments alone.
 */
#include "platform/scene/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tobbel {
namespace {

// NaN fails the comparison and infinity the second test, so neither can reach the scale.
bool Positive(float v) {
  return v > 0.0F && std::isfinite(v);
}

}  // namespace

void Canvas::SetReferenceResolution(Vec2 size) {
  if (!Positive(size.x) || !Positive(size.y)) {
    throw std::invalid_argument("a canvas reference resolution must be positive");
  }
  reference_ = size;
}

void Canvas::Configure(const nlohmann::json& settings) {
  const auto it = settings.find("referenceResolution");
  if (it == settings.end()) return;
  if (!it->is_array() || it->size() != 2 || !it->at(0).is_number() || !it->at(1).is_number() ||
      !Positive(it->at(0).get<float>()) || !Positive(it->at(1).get<float>())) {
    throw std::invalid_argument("\"referenceResolution\" must be [width, height], both positive");
  }
  reference_ = {it->at(0).get<float>(), it->at(1).get<float>()};
}

Canvas::Fit Canvas::FitTo(Vec2 reference, int width, int height) {
  Fit fit;
  // A side of zero or less counts as one pixel, which keeps the scale above zero for the divisions
  // below.
  const auto w = static_cast<float>(std::max(width, 1));
  const auto h = static_cast<float>(std::max(height, 1));
  // A 1280 x 1024 window on 1920 x 1080 gives min(0.667, 0.948) = 0.667, so the canvas spans 1920
  // x 1536 units.
  fit.scale = std::min(w / reference.x, h / reference.y);
  fit.size = {w / fit.scale, h / fit.scale};
  return fit;
}

Canvas::Placement Canvas::Place(const Rect& parent, const LayoutRect& rect) {
  const Vec2 anchorMin = rect.AnchorMin();
  const Vec2 anchorMax = rect.AnchorMax();
  const Vec2 pivot = rect.Pivot();
  const Vec2 size = rect.Size();
  const Vec2 offset = rect.AnchoredPosition();
  const float parentW = parent.Width();
  const float parentH = parent.Height();

  const Vec2 lowAnchor{parent.min.x + (anchorMin.x * parentW),
                       parent.min.y + (anchorMin.y * parentH)};
  const Vec2 highAnchor{parent.min.x + (anchorMax.x * parentW),
                        parent.min.y + (anchorMax.y * parentH)};
  // With anchors 0 and 1 in a parent 200 wide, a size of -20 gives an extent of 180.
  const Vec2 extent{highAnchor.x - lowAnchor.x + size.x, highAnchor.y - lowAnchor.y + size.y};

  Placement placement;
  placement.pivot = {lowAnchor.x + (pivot.x * (highAnchor.x - lowAnchor.x)) + offset.x,
                     lowAnchor.y + (pivot.y * (highAnchor.y - lowAnchor.y)) + offset.y};
  placement.rect.min = {-pivot.x * extent.x, -pivot.y * extent.y};
  placement.rect.max = {(1.0F - pivot.x) * extent.x, (1.0F - pivot.y) * extent.y};
  return placement;
}

}  // namespace tobbel
