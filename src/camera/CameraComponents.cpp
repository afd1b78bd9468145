/*
 * Ties type names to factories, so a component named in a template is built with its services
 * already in place.
 */
#include "camera/CameraComponents.h"

#include <memory>
#include <utility>

#include "camera/Camcamtest.h"
#include "camera/CameraControl.h"
#include "camera/Recognition.h"
#include "camera/SCamRect.h"
#include "camera/TestForActoin.h"
#include "platform/scene/ComponentRegistry.h"

namespace tobbel {
namespace {

template <class T>
ComponentRegistry::Factory Using(const std::function<CameraServices()>& services) {
  // The function is captured by copy, since the factory runs long after Register has returned.
  // When it is empty, the component is made without a call to Use.
  return [services]() -> std::unique_ptr<Component> {
    auto made = std::make_unique<T>();
    if (services) made->Use(services());
    return made;
  };
}

}  // namespace

void CameraComponents::Register(ComponentRegistry& registry,
                                std::function<CameraServices()> services) {
  registry.Register("CameraControl", Using<CameraControl>(services));
  registry.Register("Recognition", Using<Recognition>(services));
  registry.Register("TestForActoin", Using<TestForActoin>(services));
  // These two take no services, so the plain registration is enough.
  registry.Register<SCamRect>("SCamRect");
  registry.Register<Camcamtest>("Camcamtest");
}

}  // namespace tobbel
