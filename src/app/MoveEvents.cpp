/*
 * Maps each move to its event-name constant through a switch, keeping no state.
 */
#include "app/MoveEvents.h"

#include "app/ENUM_EVENT.h"

namespace tobbel {

std::string_view MoveEvents::NameOf(Move move) {
  switch (move) {
    case Move::Left:
      return ENUM_EVENT::ACTION_LEFT;
    case Move::Right:
      return ENUM_EVENT::ACTION_RIGHT;
    case Move::Up:
      return ENUM_EVENT::ACTION_UP;
    case Move::Down:
      return ENUM_EVENT::ACTION_DOWN;
  }
  // Reached only by a value outside the four enumerators.
  return ENUM_EVENT::ACTION_UP;
}

std::string_view MoveEvents::AreaName() {
  return ENUM_EVENT::ACTION_AREA;
}

}  // namespace tobbel
