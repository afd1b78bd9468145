#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace tobbel {

// The client's ten send slots: a thread-safe pool of the free ones, taken on the main thread for
// a send and given back by the send's completion. Each slot remembers when its send started.
class SendSlotPool {
 public:
  static constexpr int kSlots = 10;

  SendSlotPool();
  // A free slot's number, or -1 when all ten are busy.
  int Take(std::int64_t startTicks);
  // The ticks its send started at.
  std::int64_t Release(int slot);
  [[nodiscard]] int FreeCount() const;

 private:
  mutable std::mutex mutex_;
  std::array<int, kSlots> free_{};  // a ring of free slot numbers
  int head_ = 0;
  int count_ = kSlots;
  std::array<std::int64_t, kSlots> startTicks_{};
};

}  // namespace tobbel
