#include "app/AppComponents.h"

#include "app/FrameUtils.h"
#include "app/Launcher.h"
#include "platform/ComponentRegistry.h"
#include "stage/StageComponents.h"

namespace tobbel {

void AppComponents::Register(ComponentRegistry& registry) {
  registry.Register<FrameUtils>("FrameUtils");
  registry.Register<Launcher>("Launcher");
  StageComponents::Register(registry);
}

}  // namespace tobbel
