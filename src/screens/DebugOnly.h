#pragma once

#include "platform/scene/Behaviour.h"

namespace tobbel {

// Keeps a developers' read-out (the camera's send rate, say) off a child's screen: the node goes
// inactive when it first shows, unless the program runs with --debug. The debug scenes have
// read-outs of their own and do without it.
class DebugOnly : public Behaviour {
 public:
  void Start() override;
};

}  // namespace tobbel
