#pragma once

#include "platform/scene/Behaviour.h"

namespace tobbel {

// Starts the saved level in the first frame, after the start-up behaviour has run. It stands in
// for the start flow (version check, privacy gate, loading screen, player lock) until that flow
// is built; the main scene carries it on "Launcher", after the Launcher itself and after the
// screen manager, so that the screens listen before the first level starts (the HUD shows itself
// on the level start).
class LevelAutoStart : public Behaviour {
 public:
  void Start() override;
};

}  // namespace tobbel
