#pragma once

#include "platform/scene/Behaviour.h"

namespace tobbel {

// Starts the saved level in the first frame, after the start-up behaviour has run, so that the
// game plays from launch without the road through consent, camera and player lock. The main
// scene carries it on "Launcher", after the Launcher itself and after the screen manager, so that
// the screens listen before the first level starts (the HUD shows itself on the level start).
class LevelAutoStart : public Behaviour {
 public:
  void Start() override;
};

}  // namespace tobbel
