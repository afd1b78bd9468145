#pragma once

#include "platform/resource/ResourceLoader.h"
#include "support/GameComponents.h"

namespace tobbel::test {

// What the update prompt, the tip line and the developers' panel templates are made of, known to
// the shared registry (the game registers its screens at start-up), over the shipped resources.
inline void UseUpdateTipsPanelTemplates() {
  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  RegisterGameComponents();
}

}  // namespace tobbel::test
