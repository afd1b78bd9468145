/*
 * Keeps factories by name and runs one on each Create, reporting an unknown name in the log
 * instead of throwing.
 */
#include "platform/scene/ComponentRegistry.h"

#include "platform/device/Log.h"

namespace tobbel {

ComponentRegistry& ComponentRegistry::Shared() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(std::string name, Factory factory) {
  // Calling an empty std::function throws, so one is refused here and Create can call what it
  // finds.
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

}  // namespace tobbel
