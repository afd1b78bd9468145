#pragma once

#include "platform/scene/ComponentRegistry.h"

namespace tobbel {

// Registers the engine's own components under their class names: "Text", "SpriteRenderer",
// "AnimationPlayer", "AudioSource", "LayoutRect", "VideoPlayer" and the screen-layer parts. It
// lives with the engine because those components come from the parts below it. Registering twice is
// harmless.
void RegisterEngineComponents(ComponentRegistry& registry = ComponentRegistry::Shared());

}  // namespace tobbel
