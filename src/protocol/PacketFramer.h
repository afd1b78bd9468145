#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tobbel {

// Cuts a byte stream into whole packets by the total length in each six-byte header. The state
// carries over from one read to the next. Plain code: the client feeds it what each receive
// delivered; tests and fuzzers feed it bytes directly.
class PacketFramer {
 public:
  static constexpr std::size_t kHeaderBytes = 6;
  // The largest reply taken; a longer length cannot be a reply and the stream is out of frame.
  static constexpr std::uint32_t kMaxPacketBytes = 1024 * 1024;

  // Where the framer's own lines go: the game's link hands in its log, the stand-in service
  // none (it reports the results itself).
  class Lines {
   public:
    virtual ~Lines() = default;
    virtual void Error(std::string_view line) = 0;
    // The trace of every header is asked for first, so its line is made only when it is read.
    [[nodiscard]] virtual bool Tracing() const = 0;
    virtual void Trace(std::string_view line) = 0;
  };

  // maxPacketBytes: the stand-in service takes camera frames up to a larger bound.
  explicit PacketFramer(std::uint32_t maxPacketBytes = kMaxPacketBytes, Lines* lines = nullptr)
      : maxPacketBytes_(maxPacketBytes), lines_(lines) {}
  static constexpr int kMaxPacketsPerRead = 100;

  enum class Result {
    Ok,
    BadPacketLength,  // a header's total length below 6 or above the bound
    TooManyPackets,   // a read that completed its hundredth packet with bytes left
  };

  // Receives each whole packet, header included, in arrival order.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void OnPacket(std::vector<std::uint8_t>&& packet) = 0;
  };

  // One read's bytes. After a result other than Ok the stream cannot be framed any more; the
  // caller stops reading (the state is left as it was).
  Result DoPackage(std::span<const std::uint8_t> read, Sink& sink);

  // Body bytes still missing for the packet being assembled; 0 when a header is due.
  [[nodiscard]] std::uint32_t CurLength() const { return CurLength_; }
  // Bytes of the next header received so far (0 to 5).
  [[nodiscard]] int CurPosForHead() const { return CurPosForHead_; }

 private:
  std::uint32_t maxPacketBytes_;
  Lines* lines_;
  std::uint32_t CurLength_ = 0;
  std::uint32_t CurPos_ = 0;
  int CurPosForHead_ = 0;
  std::vector<std::uint8_t> CurPackage_;
  std::array<std::uint8_t, kHeaderBytes> workStream_{};
};

}  // namespace tobbel
