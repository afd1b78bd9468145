/*
 * Turns what the eyes saw in a frame into packets for the game. Answer calls See once, puts a room
 * check first if there is one, and lets Reply choose the packet that matches the frame's code. An
 * empty box list stays empty for find and lock, while an action reply needs one box and so gets
 * the lost box instead.
 */
#include "VisionReplies.h"

#include "ReplyPacket.h"
#include "protocol/ProtocolEnum.h"

namespace tobbel::recognizer {
namespace {

BodyBoxes BoxesOf(const std::vector<std::array<float, 4>>& boxes) {
  BodyBoxes out;
  for (const auto& b : boxes)
    out.push_back(BoxOf(b));
  return out;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> VisionReplies::Answer(std::uint16_t code,
                                                             std::span<const std::uint8_t> jpeg) {
  const VisionSeen seen = eyes_->See(code, jpeg);
  // A code that is no camera frame gives no packets, and ReplyPlan::Next then adds no steps for
  // it.
  if (!seen.frame) return {};
  std::vector<std::vector<std::uint8_t>> packets;
  if (seen.room) {
    packets.push_back(ReplyPacket(CodeOf(ProtocolEnum::SC_ROOM_CHECK),
                                  RoomCheckReply{static_cast<RoomProblem>(*seen.room)}.Values()));
  }
  packets.push_back(Reply(code, seen));
  return packets;
}

std::vector<std::uint8_t> VisionReplies::Reply(std::uint16_t code, const VisionSeen& seen) {
  switch (static_cast<ProtocolEnum>(code)) {
    case ProtocolEnum::CS_FIND_PLAYER:
      return ReplyPacket(CodeOf(ProtocolEnum::SC_FIND_PLAYER),
                         FindReply{BoxesOf(seen.boxes)}.Values());
    case ProtocolEnum::CS_LOCK_PLAYER:
      return ReplyPacket(CodeOf(ProtocolEnum::SC_LOCK_PLAYER),
                         LockReply{seen.locked, BoxesOf(seen.boxes)}.Values());
    default: {
      // Takes the first box, since an action reply has room for just one.
      const ActionReply reply{seen.boxes.empty() ? ActionReply::kLostBox : BoxOf(seen.boxes[0]),
                              seen.action};
      // The reply code follows the request: 107 is answered with 108, and 105 with 106. Other
      // codes do not get this far as long as the eyes leave frame false for them.
      const auto answer = static_cast<ProtocolEnum>(code) == ProtocolEnum::CS_ACTION_PLAYER_TEST
                              ? CodeOf(ProtocolEnum::SC_ACTION_PLAYER_TEST)
                              : CodeOf(ProtocolEnum::SC_ACTION_PLAYER);
      return ReplyPacket(answer, reply.Values());
    }
  }
}

}  // namespace tobbel::recognizer
