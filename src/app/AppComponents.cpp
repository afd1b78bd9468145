/*
 * Adds three components to the registry under their class names, then passes the same registry to
 * the stage and screen-view groups so that they add theirs.
 */
#include "app/AppComponents.h"

#include "app/FrameUtils.h"
#include "app/Launcher.h"
#include "app/LevelAutoStart.h"
#include "platform/ComponentRegistry.h"
#include "screens/ScreenViewComponents.h"
#include "stage/StageComponents.h"

namespace tobbel {

void AppComponents::Register(ComponentRegistry& registry) {
  registry.Register<FrameUtils>("FrameUtils");
  registry.Register<Launcher>("Launcher");
  registry.Register<LevelAutoStart>("LevelAutoStart");
  StageComponents::Register(registry);
  ScreenViewComponents::Register(registry);
}

}  // namespace tobbel
