#pragma once

#include <string_view>

#include "app/Move.h"

namespace tobbel {

// The event names a move had before moves had a type of their own. They stay for what reads
// moves by name: the usage log's records and the action test scene's area button.
class MoveEvents {
 public:
  // "ACTION_LEFT", "ACTION_RIGHT", "ACTION_UP", "ACTION_DOWN".
  [[nodiscard]] static std::string_view NameOf(Move move);
  // The action test scene's button that shows the three places ("ACTION_AREA").
  [[nodiscard]] static std::string_view AreaName();
};

}  // namespace tobbel
