/*
 * Maps an action code to the name of a movement event; only the two sideways steps depend on the
 * camera.
 */
#include "camera/ActionMoves.h"

#include "app/ENUM_EVENT.h"

namespace tobbel {

std::optional<std::string_view> ActionMoves::EventOf(ActionCode action, bool frontFacing) {
  switch (action) {
    case ActionCode::StepTowardsPictureLeft:
      return frontFacing ? ENUM_EVENT::ACTION_RIGHT : ENUM_EVENT::ACTION_LEFT;
    case ActionCode::StepTowardsPictureRight:
      return frontFacing ? ENUM_EVENT::ACTION_LEFT : ENUM_EVENT::ACTION_RIGHT;
    case ActionCode::Jump:
      return ENUM_EVENT::ACTION_UP;
    case ActionCode::Squat:
      return ENUM_EVENT::ACTION_DOWN;
    case ActionCode::None:
      break;
  }
  // None breaks out to here, and a value that matches no case would too.
  return std::nullopt;
}

}  // namespace tobbel
