#pragma once

#include "platform/scene/ComponentRegistry.h"

namespace tobbel {

// The camera and screen-layer components, under their class names: "Camera", "Canvas",
// "Image", "RawImage", "Toggle", "RectMask", "PointerTarget" (the engine registers
// "VideoPlayer"). Registering twice is harmless.
class ScreenComponents {
 public:
  static void Register(ComponentRegistry& registry = ComponentRegistry::Shared());
};

}  // namespace tobbel
