#include "app/AppComponents.h"

#include "app/FrameUtils.h"
#include "app/Launcher.h"
#include "app/LevelAutoStart.h"
#include "platform/ComponentRegistry.h"
#include "screens/SGM.h"
#include "stage/StageComponents.h"

namespace tobbel {

void AppComponents::Register(ComponentRegistry& registry) {
  registry.Register<FrameUtils>("FrameUtils");
  registry.Register<Launcher>("Launcher");
  registry.Register<LevelAutoStart>("LevelAutoStart");
  registry.Register<SGM>("SGM");
  StageComponents::Register(registry);
}

}  // namespace tobbel
