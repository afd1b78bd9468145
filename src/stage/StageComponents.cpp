#include "stage/StageComponents.h"

#include "platform/ComponentRegistry.h"
#include "stage/SEffect.h"
#include "stage/SFengche.h"
#include "stage/SPlayerCamBox.h"

namespace tobbel {

void StageComponents::Register(ComponentRegistry& registry) {
  registry.Register<SEffect>("SEffect");
  registry.Register<SFengche>("SFengche");
  registry.Register<SPlayerCamBox>("SPlayerCamBox");
}

}  // namespace tobbel
