#pragma once

#include "platform/scene/Component.h"

namespace tobbel {

// Makes a screen-layer node take clicks and taps without being a toggle: a mask behind a
// document, a board that keeps a click from falling through to what lies under it. Its area is
// its layout rectangle, else its picture's. What a click on it does belongs to the screen that
// owns it. Data only.
class PointerTarget : public Component {};

}  // namespace tobbel
