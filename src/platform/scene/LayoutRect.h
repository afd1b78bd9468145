#pragma once

#include "platform/scene/Component.h"

namespace tobbel {

// A screen-layout rectangle on a node: its size, its position relative to its anchors, the
// anchors (as fractions of the parent rectangle) and the pivot (as a fraction of its own size).
// Data only; the renderer places the node from it, the tween system can animate the size.
class LayoutRect : public Component {
 public:
  // A 2D value (a size or a point in layout units).
  struct Vec2 {
    float x = 0.0F;
    float y = 0.0F;
    constexpr bool operator==(const Vec2&) const = default;
  };

  [[nodiscard]] Vec2 Size() const { return size_; }
  void SetSize(Vec2 size) { size_ = size; }
  [[nodiscard]] Vec2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 position) { anchoredPosition_ = position; }
  [[nodiscard]] Vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 anchor) { anchorMin_ = anchor; }
  [[nodiscard]] Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 anchor) { anchorMax_ = anchor; }
  [[nodiscard]] Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 pivot) { pivot_ = pivot; }

  // Settings: "size", "anchoredPosition", "anchorMin", "anchorMax", "pivot", each [x, y].
  // Members left out keep their value; a member that is not two numbers throws
  // std::invalid_argument naming it, and then nothing of the settings is applied.
  void Configure(const nlohmann::json& settings) override;

 private:
  // A new rect sits centred on its parent's centre with no size, until a template sizes it.
  Vec2 size_;
  Vec2 anchoredPosition_;
  Vec2 anchorMin_{0.5F, 0.5F};
  Vec2 anchorMax_{0.5F, 0.5F};
  Vec2 pivot_{0.5F, 0.5F};
};

}  // namespace tobbel
