/*
 * Registers two component types by name, then passes the same registry to three groups that add
 * their own, so one call to Register covers them all.
 */
#include "main/GameComponents.h"

#include "app/FrameUtils.h"
#include "camera/CameraComponents.h"
#include "flow/Launcher.h"
#include "platform/scene/ComponentRegistry.h"
#include "screens/ScreenViewComponents.h"
#include "stage/StageComponents.h"

namespace tobbel {

void GameComponents::Register(ComponentRegistry& registry) {
  registry.Register<FrameUtils>("FrameUtils");
  registry.Register<Launcher>("Launcher");
  StageComponents::Register(registry);
  ScreenViewComponents::Register(registry);
  CameraComponents::Register(registry);
}

}  // namespace tobbel
