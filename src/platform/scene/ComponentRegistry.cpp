#include "platform/scene/ComponentRegistry.h"

#include "platform/audio/AudioSource.h"
#include "platform/device/Log.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/ScreenComponents.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"

namespace tobbel {

ComponentRegistry& ComponentRegistry::Shared() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(std::string name, Factory factory) {
  if (!factory) {
    Log::Error("component registration without a factory: " + name);
    return;
  }
  factories_.insert_or_assign(std::move(name), std::move(factory));
}

bool ComponentRegistry::Has(std::string_view name) const {
  return factories_.find(name) != factories_.end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  const auto it = factories_.find(name);
  if (it == factories_.end()) {
    Log::Error("unknown component type: " + std::string(name));
    return nullptr;
  }
  return it->second();
}

void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<Text>("Text");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<AnimationPlayer>("AnimationPlayer");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<LayoutRect>("LayoutRect");
  ScreenComponents::Register(registry);
}

}  // namespace tobbel
