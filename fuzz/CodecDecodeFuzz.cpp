// Decodes arbitrary packets; the first byte, when below 8, steers the code to one of the eight
// with a schema so that every layout is reached. A decoded value list must encode again.
#include <cstdlib>
#include <vector>

#include "protocol/SocketDataConvertor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tobbel::SocketDataConvertor codec;
  std::vector<std::uint8_t> packet(data, data + size);
  if (packet.size() >= 2 && packet[0] < 8) {
    packet[0] = static_cast<std::uint8_t>(101 + packet[0]);
    packet[1] = 0;
  }
  std::uint16_t code = 0;
  const auto values = codec.ByteToData(packet, code);
  if (values && !codec.DataToByte(code, *values)) std::abort();
  return 0;
}
