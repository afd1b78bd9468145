#pragma once

#include <cstdint>
#include <optional>

#include "platform/input/Key.h"

namespace tobbel {

// Which game key a keyboard key or a game-controller button is.
//   keyboard: Return and keypad Enter -> Return; Escape and the Android back key (AC Back) ->
//             Escape; Backspace; the arrows; W A S D B; Space; F1.
//   controller: A -> Joystick0 (the remote's confirm button); B -> Escape (its back button);
//               the d-pad -> the arrows.
class SdlKeyMap {
 public:
  // keycode: an SDL_Keycode; button: an SDL_GameControllerButton.
  [[nodiscard]] static std::optional<Key> FromKeycode(std::int32_t keycode);
  [[nodiscard]] static std::optional<Key> FromControllerButton(int button);
};

}  // namespace tobbel
