#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace tobbel {

// A thread-safe first-in-first-out queue of whole packets: the socket's thread puts, the main
// thread takes.
//
// Bounded by its producer: the socket stops reading once the queue is Full and starts again
// when it is Drained, so a service that floods replies is held back by TCP instead of growing
// the game's memory. One read may complete packets past the bound (at most one read's worth).
class PacketQueue {
 public:
  static constexpr std::size_t kMaxPackets = 64;
  static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

  void Enqueue(std::vector<std::uint8_t>&& packet);
  // false when empty.
  bool TryDequeue(std::vector<std::uint8_t>& packet);
  [[nodiscard]] std::size_t Count() const;
  // At or past either bound: the producer stops.
  [[nodiscard]] bool Full() const;
  // At most half of each bound: a stopped producer goes on.
  [[nodiscard]] bool Drained() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<std::vector<std::uint8_t>> packets_;
  std::size_t bytes_ = 0;
};

}  // namespace tobbel
