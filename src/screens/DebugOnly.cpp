/*
 * Switches its node off at start when the debug flag is unset.
 */
#include "screens/DebugOnly.h"

#include "app/Diagnostics.h"
#include "platform/scene/Node.h"

namespace tobbel {

void DebugOnly::Start() {
  if (!Diagnostics::debugKeys) GetNode().SetActive(false);
}

}  // namespace tobbel
