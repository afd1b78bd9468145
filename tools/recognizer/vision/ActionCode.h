#pragma once

#include <cstdint>

namespace tobbel::vision {

// The action codes of the recognition link's action reply. Steps follow the front-facing
// camera's rule: the child's own right is the unmirrored picture's left.
enum class ActionCode : std::int32_t {
  None = -1,
  StepChildRight = 20001,  // the box moves towards the picture's left edge
  StepChildLeft = 20002,   // the box moves towards the picture's right edge
  Jump = 20003,
  Squat = 20004,
};

}  // namespace tobbel::vision
