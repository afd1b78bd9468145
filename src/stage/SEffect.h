#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace tobbel {

// Removes its own node (with its children) useTime seconds of game time after the node's first
// active frame; effect templates carry it so that every spawned effect cleans itself up.
//
// The time is counted from that first frame even if the node is hidden meanwhile: hiding stops
// the wait, showing it again waits only what is left, so a hidden effect is never kept for good.
//
// Settings: "useTime" (seconds, default 1).
class SEffect : public Behaviour {
 public:
  float useTime = 1.0F;

  void Configure(const nlohmann::json& settings) override;
  void Start() override;
  void OnEnable() override;

 private:
  Routine RemoveAt(double gameTime);

  double deadline_ = 0.0;
};

}  // namespace tobbel
