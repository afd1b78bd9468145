#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "protocol/RecognitionReplies.h"
#include "protocol/SocketDataConvertor.h"

namespace tobbel::recognizer {

// A box as the stand-in keeps it (x1, y1, x2, y2) in the link's own record.
inline BodyBox BoxOf(const std::array<float, 4>& box) {
  return {box[0], box[1], box[2], box[3]};
}

// One reply's packet; empty when the values cannot be encoded.
inline std::vector<std::uint8_t> ReplyPacket(std::uint16_t code, const SocketValueList& values) {
  SocketDataConvertor codec;
  return codec.DataToByte(code, values).value_or(std::vector<std::uint8_t>());
}

}  // namespace tobbel::recognizer
