#pragma once

#include <cstdint>

namespace tobbel {

// The message codes, sent as an unsigned 16-bit number at the start of every packet. CS_ codes go
// from the game to the recognition service, SC_ codes come back.
enum class ProtocolEnum : std::uint16_t {
  CS_FIND_PLAYER = 101,
  SC_FIND_PLAYER = 102,
  CS_LOCK_PLAYER = 103,
  SC_LOCK_PLAYER = 104,
  CS_ACTION_PLAYER = 105,
  SC_ACTION_PLAYER = 106,
  CS_ACTION_PLAYER_TEST = 107,
  SC_ACTION_PLAYER_TEST = 108,
  // Ours, beside the service's own codes: what keeps the service from seeing the child while it
  // finds and locks. Sent unasked; a service that never sends it changes nothing. (109 stays
  // free: the codes come in pairs.)
  SC_ROOM_CHECK = 110,
};

[[nodiscard]] constexpr std::uint16_t CodeOf(ProtocolEnum code) {
  return static_cast<std::uint16_t>(code);
}

}  // namespace tobbel
