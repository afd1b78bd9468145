/*
 * Binds each behaviour class to the string that templates use to ask for it, so a string changed
 * here no longer matches templates written with the old one.
 */
#include "stage/StageComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "stage/FollowCamera.h"
#include "stage/SBoss.h"
#include "stage/SEffect.h"
#include "stage/SFengche.h"
#include "stage/SNumbers.h"
#include "stage/SPlayerCamBox.h"

namespace tobbel {

void StageComponents::Register(ComponentRegistry& registry) {
  registry.Register<SEffect>("SEffect");
  registry.Register<SFengche>("SFengche");
  registry.Register<SPlayerCamBox>("SPlayerCamBox");
  registry.Register<SNumbers>("SNumbers");
  registry.Register<FollowCamera>("FollowCamera");
  registry.Register<SBoss>("SBoss");
}

}  // namespace tobbel
