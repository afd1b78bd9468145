/*
 * Ties name strings to component types in the registry it is given, and leaves the screen-layer
 * parts to ScreenComponents::Register. The string is the lookup key, so it has to stay the same
 * even if the class is renamed.
 */
#include "platform/frame/EngineComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/frame/VideoPlayer.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/ScreenComponents.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"

namespace tobbel {

void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<Text>("Text");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<AnimationPlayer>("AnimationPlayer");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<LayoutRect>("LayoutRect");
  registry.Register<VideoPlayer>("VideoPlayer");
  ScreenComponents::Register(registry);
}

}  // namespace tobbel
