#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/SocketDataConvertor.h"
#include "recognition/FramedSocket.h"
#include "recognition/SocketManager.h"
#include "recognition/TestPeer.h"

namespace tobbel::test {

// The recognition service's side of the link for the camera's tests: a real TCP peer on
// the link tests' own loopback address (or another of the test's own) that the socket manager
// connects to, reading the frames and answering them.
class CameraPeer {
 public:
  explicit CameraPeer(const char* host = TestPeer::kHost) : peer(host), host_(host) {}

  struct Frame {
    std::uint16_t code = 0;
    SocketBytes jpeg;
  };

  // Connects the socket manager and waits (frames of the scene) until the link is up.
  template <class Scene>
  bool Connect(Scene& scene) {
    SocketManager::Ins().ConnectSocket(host_, peer.Port());
    if (!peer.Accept()) return false;
    return scene.Until([] {
      const auto& s = SocketManager::Ins().Client();
      return s && s->IsConnected;
    });
  }
  // The next frame the game sent, within the peer's guard.
  std::optional<Frame> Next() {
    const std::optional<std::vector<std::uint8_t>> packet = peer.ReadPacket();
    if (!packet) return std::nullopt;
    Frame frame;
    const std::optional<SocketValueList> values = convertor_.ByteToData(*packet, frame.code);
    if (values && !values->empty() && (*values)[0].Bytes() != nullptr)
      frame.jpeg = *(*values)[0].Bytes();
    return frame;
  }
  void Reply(std::uint16_t code, const SocketValueList& values) {
    const std::optional<SocketBytes> packet = convertor_.DataToByte(code, values);
    if (packet) peer.Send(*packet);
  }
  [[nodiscard]] bool Quiet(std::chrono::milliseconds wait) const { return peer.Quiet(wait); }

  TestPeer peer;

 private:
  const char* host_;
  SocketDataConvertor convertor_;
};

// One box as the codec lays it out.
inline SocketValueList Box(float x1, float y1, float x2, float y2) {
  return {x1, y1, x2, y2};
}

}  // namespace tobbel::test
