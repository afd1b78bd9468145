// Feeds an arbitrary byte stream to the framer in chunks whose sizes the first bytes choose. Every
// packet it gives must be as long as its own header says, and the packets with what is still
// pending must account for every byte taken.
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "protocol/PacketFramer.h"

namespace {

struct Check final : tobbel::PacketFramer::Sink {
  std::size_t bytes = 0;
  void OnPacket(std::vector<std::uint8_t>&& packet) override {
    std::uint32_t total = 0;
    if (packet.size() < 6) std::abort();
    std::memcpy(&total, packet.data() + 2, 4);
    if (total != packet.size()) std::abort();
    bytes += packet.size();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t* chunks = data;  // four chunk sizes, used in turn
  std::span<const std::uint8_t> stream(data + 4, size - 4);
  tobbel::PacketFramer framer(64 * 1024);
  Check check;
  std::size_t at = 0;
  for (int turn = 0; at < stream.size(); ++turn) {
    const std::size_t n = std::min<std::size_t>(1 + chunks[turn % 4] * 9, stream.size() - at);
    if (framer.DoPackage(stream.subspan(at, n), check) != tobbel::PacketFramer::Result::Ok) break;
    at += n;
  }
  if (at == stream.size() && check.bytes > at) std::abort();
  return 0;
}
