/*
 * Enters five camera behaviours in a component registry, each under a string equal to its class
 * name, so the strings in templates must match these exactly.
 */
#include "camera/CameraComponents.h"

#include "camera/Camcamtest.h"
#include "camera/CameraControl.h"
#include "camera/Recognition.h"
#include "camera/SCamRect.h"
#include "camera/TestForActoin.h"
#include "platform/scene/ComponentRegistry.h"

namespace tobbel {

void CameraComponents::Register(ComponentRegistry& registry) {
  registry.Register<CameraControl>("CameraControl");
  registry.Register<Recognition>("Recognition");
  registry.Register<SCamRect>("SCamRect");
  registry.Register<Camcamtest>("Camcamtest");
  registry.Register<TestForActoin>("TestForActoin");
}

}  // namespace tobbel
