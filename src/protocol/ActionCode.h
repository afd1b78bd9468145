#pragma once

#include <cstdint>
#include <optional>

namespace tobbel {

// The action codes of the action reply, as the service sends them. Sideways steps are named by
// the picture: the game swaps them for a front-facing camera, whose picture is mirrored.
enum class ActionCode : std::int32_t {
  None = -1,
  StepTowardsPictureLeft = 20001,
  StepTowardsPictureRight = 20002,
  Jump = 20003,
  Squat = 20004,
};

// The code a reply's value stands for; nullopt for a value the link does not know.
[[nodiscard]] constexpr std::optional<ActionCode> ActionCodeOf(std::int32_t value) {
  switch (value) {
    case static_cast<std::int32_t>(ActionCode::None):
    case static_cast<std::int32_t>(ActionCode::StepTowardsPictureLeft):
    case static_cast<std::int32_t>(ActionCode::StepTowardsPictureRight):
    case static_cast<std::int32_t>(ActionCode::Jump):
    case static_cast<std::int32_t>(ActionCode::Squat):
      return static_cast<ActionCode>(value);
    default:
      return std::nullopt;
  }
}

}  // namespace tobbel
