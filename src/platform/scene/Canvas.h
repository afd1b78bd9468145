#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/LayoutRect.h"

namespace tobbel {

// Marks the root of the screen layer. Its subtree is drawn over the world, in tree order, on a
// reference canvas (1920 x 1080 units unless set) scaled uniformly to the window: the scale is
// the largest at which the whole reference fits, and the canvas then spans the whole window, so
// a window of another aspect gains room at two edges instead of cutting the reference.
// Descendants with a LayoutRect are placed by its anchors, pivot, anchored position and size
// inside their parent's rectangle (y up, units of the reference). Data only.
class Canvas : public Component {
 public:
  using Vec2 = LayoutRect::Vec2;

  // A rectangle in a node's own coordinates: the origin is the node's pivot, y points up.
  struct Rect {
    Vec2 min;
    Vec2 max;
    [[nodiscard]] float Width() const { return max.x - min.x; }
    [[nodiscard]] float Height() const { return max.y - min.y; }
    constexpr bool operator==(const Rect&) const = default;
  };

  // The canvas on a window: window pixels per canvas unit, and the canvas units the window spans.
  struct Fit {
    float scale = 1.0F;
    Vec2 size;
  };

  // A child laid out in its parent: where its pivot lies in the parent's coordinates, and its
  // own rectangle around that pivot.
  struct Placement {
    Vec2 pivot;
    Rect rect;
  };

  static constexpr Vec2 kReferenceResolution{1920.0F, 1080.0F};

  [[nodiscard]] Vec2 ReferenceResolution() const { return reference_; }
  // Both sides must be positive.
  void SetReferenceResolution(Vec2 size);

  // Settings: "referenceResolution" ([width, height], both positive). A bad value throws
  // std::invalid_argument naming it.
  void Configure(const nlohmann::json& settings) override;

  [[nodiscard]] Fit FitTo(int width, int height) const { return FitTo(reference_, width, height); }
  [[nodiscard]] static Fit FitTo(Vec2 reference, int width, int height);

  // The layout rule. On each axis the anchors pick a span of the parent (a point when they are
  // equal); the child's extent is that span plus the rect's size, so with equal anchors the size
  // is the child's size and with apart anchors it grows or shrinks the stretched span. The pivot
  // sits at the pivot's fraction between the anchors, moved by the anchored position; the
  // child's rectangle lies around it by the pivot's fraction of the extent.
  [[nodiscard]] static Placement Place(const Rect& parent, const LayoutRect& rect);

 private:
  Vec2 reference_ = kReferenceResolution;
};

}  // namespace tobbel
