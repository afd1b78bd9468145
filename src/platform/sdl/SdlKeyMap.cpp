/*
 * Translates SDL keycodes and controller buttons to game keys through two plain switches that keep
 * no state. Several inputs may give the same game key, so the caller has to count presses per game
 * key. An input without a meaning in the game gives no value, and SdlInput ignores it.
 */
#include "platform/sdl/SdlKeyMap.h"

#include <SDL.h>

namespace tobbel {

// Keycodes follow the keyboard layout, so W is the key that types w, wherever it sits.
std::optional<Key> SdlKeyMap::FromKeycode(std::int32_t keycode) {
  switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_w:
      return Key::W;
    case SDLK_a:
      return Key::A;
    case SDLK_s:
      return Key::S;
    case SDLK_d:
      return Key::D;
    case SDLK_b:
      return Key::B;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_F1:
      return Key::F1;
    // The menu and application keys share P with the letter, as Start does on a controller.
    case SDLK_p:
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return Key::P;
    default:
      return std::nullopt;
  }
}

std::optional<Key> SdlKeyMap::FromControllerButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Joystick0;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::Escape;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::P;
    default:
      return std::nullopt;
  }
}

}  // namespace tobbel
