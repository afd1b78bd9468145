#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tobbel {

// The keys the game reads. Joystick0 is joystick button 0 (the remote's confirm button).
enum class Key : std::uint8_t {
  Return,
  Escape,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  B,
  Space,
  F1,
  Joystick0,
  P,  // the parents' screen (also the remote's menu key and a controller's start button)
  Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// "Return", "Left", "Joystick0", ... exactly as written; nullopt for anything else.
[[nodiscard]] std::optional<Key> KeyFromName(std::string_view name);
[[nodiscard]] std::string_view KeyName(Key key);

}  // namespace tobbel
