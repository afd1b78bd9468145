#pragma once

#include <optional>
#include <string_view>

#include "protocol/ActionCode.h"

namespace tobbel {

// Where a recognised action becomes a move of the hero: the movement event an action reply's
// code posts. Sideways steps are named by the picture, so they swap for a front-facing camera,
// whose picture is mirrored: the child steps to its own right, the box moves to the picture's
// left, and the hero goes right.
class ActionMoves {
 public:
  // nullopt for none.
  [[nodiscard]] static std::optional<std::string_view> EventOf(ActionCode action, bool frontFacing);
};

}  // namespace tobbel
