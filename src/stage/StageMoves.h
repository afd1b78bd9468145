#pragma once

#include "platform/scene/Behaviour.h"

namespace tobbel {

// On the level's root: late in every frame, hands the stage the moves of the frame, so that
// they are read after every source (the link's pump, the keys) has pushed them.
class StageMoves : public Behaviour {
 public:
  void LateUpdate() override;
};

}  // namespace tobbel
