#pragma once

#include <cstdint>

namespace tobbel {

// What the child (or a key standing in for the body) asks of the hero: a step to either side, a
// jump or a squat. Every source of moves says them this way; every reader reads them this way.
enum class Move : std::uint8_t { Left, Right, Up, Down };

// Who made a move: the body seen by the recognition service, the keys, or a click on a screen.
enum class MoveSource : std::uint8_t { Body, Keys, Pointer };

}  // namespace tobbel
