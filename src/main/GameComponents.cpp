/*
 * Connects the type names used in templates to code that makes the components. The stage, screen
 * and camera groups receive the address of a GameServices function rather than a ready set of
 * services.
 */
#include "main/GameComponents.h"

#include <memory>

#include "app/FrameUtils.h"
#include "camera/CameraComponents.h"
#include "flow/Launcher.h"
#include "main/GameServices.h"
#include "platform/scene/ComponentRegistry.h"
#include "screens/ScreenViewComponents.h"
#include "stage/StageComponents.h"

namespace tobbel {

void GameComponents::Register(ComponentRegistry& registry) {
  registry.Register<FrameUtils>("FrameUtils");
  registry.Register("Launcher", [] {
    auto launcher = std::make_unique<Launcher>();
    // Flow() runs inside the factory, so each launcher gets the services current when it is made.
    launcher->Use(GameServices::Flow());
    return std::unique_ptr<Component>(std::move(launcher));
  });
  StageComponents::Register(registry, &GameServices::App);
  ScreenViewComponents::Register(registry, &GameServices::Screens);
  CameraComponents::Register(registry, &GameServices::Camera);
}

}  // namespace tobbel
