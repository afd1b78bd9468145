/*
 * Translates between keys and their names through one table indexed by the enum value.
 */
#include "platform/input/Key.h"

#include <array>

namespace tobbel {
namespace {

// Must keep the order of Key: "Left" is at index 5, as Key::Left is 5.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Return", "Escape", "Backspace", "Up", "Down",  "Left", "Right",     "W",
    "A",      "S",      "D",         "B",  "Space", "F1",   "Joystick0", "P"};

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  // at() throws for Key::Count.
  return kNames.at(static_cast<std::size_t>(key));
}

}  // namespace tobbel
