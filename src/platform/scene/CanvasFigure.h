#pragma once

#include "platform/scene/Component.h"

namespace tobbel {

// Lets a figure made for the world (the hero, a creature) stand on the screen layer: the subtree
// of this node is drawn in world units, one unit being kUnit reference units, and its pictures
// and texts at their world size. So one template serves both the level and the screens. Data
// only; the renderer reads it.
class CanvasFigure : public Component {
 public:
  static constexpr float kUnit = 100.0F;
};

}  // namespace tobbel
