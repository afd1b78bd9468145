#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace tobbel {

// A thread-safe first-in-first-out queue of whole packets: the socket's thread puts, the main
// thread takes.
class PacketQueue {
 public:
  void Enqueue(std::vector<std::uint8_t>&& packet);
  // false when empty.
  bool TryDequeue(std::vector<std::uint8_t>& packet);
  [[nodiscard]] std::size_t Count() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<std::vector<std::uint8_t>> packets_;
};

}  // namespace tobbel
