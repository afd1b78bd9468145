#pragma once

#include "platform/scene/Component.h"

namespace tobbel {

// On a screen-layer node with a LayoutRect: nothing of the node's subtree is drawn outside that
// rectangle (a scrolled document stays inside its viewport). Nested masks clip to what they
// share. Rotation is not followed: the clip is the rectangle's upright bounds. Data only.
class RectMask : public Component {};

}  // namespace tobbel
