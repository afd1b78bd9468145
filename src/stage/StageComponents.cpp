/*
 * Registers a factory for each behaviour under the type name templates use. Types that need
 * nothing from the program are registered directly, while SBoss goes through a factory that hands
 * over the services before the component is returned.
 */
#include "stage/StageComponents.h"

#include <memory>
#include <utility>

#include "platform/scene/ComponentRegistry.h"
#include "stage/FollowCamera.h"
#include "stage/SBoss.h"
#include "stage/SEffect.h"
#include "stage/SFengche.h"
#include "stage/SNumbers.h"
#include "stage/SPlayerCamBox.h"

namespace tobbel {
namespace {

template <class T>
ComponentRegistry::Factory Using(const std::function<AppServices()>& services) {
  // Captures its own copy of the function, since the factory is called after Register has
  // returned.
  return [services]() -> std::unique_ptr<Component> {
    auto made = std::make_unique<T>();
    // An empty function skips Use, leaving the component with its default members.
    if (services) made->Use(services());
    return made;
  };
}

}  // namespace

void StageComponents::Register(ComponentRegistry& registry, std::function<AppServices()> services) {
  registry.Register<SEffect>("SEffect");
  registry.Register<SFengche>("SFengche");
  registry.Register<SPlayerCamBox>("SPlayerCamBox");
  registry.Register<SNumbers>("SNumbers");
  registry.Register<FollowCamera>("FollowCamera");
  registry.Register("SBoss", Using<SBoss>(services));
}

}  // namespace tobbel
