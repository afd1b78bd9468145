#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/scene/Component.h"

namespace tobbel {

// Makes components by type name, for templates ("components": [{"type": "Text", ...}]) and for
// game code that names a class in its configuration. Main thread only.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  // The process-wide registry: engine components from RegisterEngineComponents
  // (frame/EngineComponents.h), game types registered by the game at start-up.
  [[nodiscard]] static ComponentRegistry& Shared();

  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  template <class T>
  void Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    static_assert(std::is_default_constructible_v<T>,
                  "templates make components without arguments");
    Register(std::move(name), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
  }
  // A later registration of a name replaces the earlier one (tests substitute types this way).
  void Register(std::string name, Factory factory);

  [[nodiscard]] bool Has(std::string_view name) const;
  // A new, unattached component; nullptr (logged) when the name is unknown.
  [[nodiscard]] std::unique_ptr<Component> Create(std::string_view name) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace tobbel
