/*
 * Turns what eyes_ saw in a camera frame into the reply packet of the same phase. Answer passes
 * the code and the JPEG to See, returns no bytes when that reports no frame, and otherwise encodes
 * the boxes with the lock flag or the action.
 */
#include "VisionReplies.h"

#include "recognition/ProtocolEnum.h"
#include "recognition/SocketDataConvertor.h"

namespace tobbel::recognizer {
namespace {

SocketValueList BoxValues(const std::array<float, 4>& b) {
  return {SocketValue(b[0]), SocketValue(b[1]), SocketValue(b[2]), SocketValue(b[3])};
}

SocketValue::Records Records(const std::vector<std::array<float, 4>>& boxes) {
  SocketValue::Records records;
  for (const auto& b : boxes)
    records.push_back(BoxValues(b));
  return records;
}

// A failed encoding gives an empty vector, which a caller cannot tell from the answer for no
// frame.
std::vector<std::uint8_t> Encode(std::uint16_t code, const SocketValueList& values) {
  SocketDataConvertor codec;
  return codec.DataToByte(code, values).value_or(std::vector<std::uint8_t>());
}

}  // namespace

std::vector<std::uint8_t> VisionReplies::Answer(std::uint16_t code,
                                                std::span<const std::uint8_t> jpeg) {
  const VisionSeen seen = eyes_->See(code, jpeg);
  if (!seen.frame) return {};
  switch (static_cast<ProtocolEnum>(code)) {
    case ProtocolEnum::CS_FIND_PLAYER:
      return Encode(CodeOf(ProtocolEnum::SC_FIND_PLAYER), {SocketValue(Records(seen.boxes))});
    case ProtocolEnum::CS_LOCK_PLAYER:
      return Encode(
          CodeOf(ProtocolEnum::SC_LOCK_PLAYER),
          {SocketValue(std::int32_t{seen.locked ? 1 : 0}), SocketValue(Records(seen.boxes))});
    // Every code but find and lock lands here once See has accepted it; the test request gets its
    // own reply code.
    default: {
      // An action reply needs four coordinates, so a missing box is sent as four -1.
      SocketValueList values =
          BoxValues(seen.boxes.empty() ? std::array<float, 4>{-1, -1, -1, -1} : seen.boxes[0]);
      values.emplace_back(seen.action);
      const auto reply = static_cast<ProtocolEnum>(code) == ProtocolEnum::CS_ACTION_PLAYER_TEST
                             ? CodeOf(ProtocolEnum::SC_ACTION_PLAYER_TEST)
                             : CodeOf(ProtocolEnum::SC_ACTION_PLAYER);
      return Encode(reply, values);
    }
  }
}

}  // namespace tobbel::recognizer
