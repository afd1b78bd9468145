/*
 * Keeps the free slot numbers in a ring: Take removes one at head_, Release appends behind the
 * last free one, so slots are reused in the order they came back.
 */
#include "recognition/SendSlotPool.h"

namespace tobbel {

SendSlotPool::SendSlotPool() {
  for (int i = 0; i < kSlots; ++i)
    free_[static_cast<std::size_t>(i)] = i;
}

int SendSlotPool::Take(std::int64_t startTicks) {
  std::lock_guard lock(mutex_);
  if (count_ == 0) return -1;
  const int slot = free_[static_cast<std::size_t>(head_)];
  head_ = (head_ + 1) % kSlots;
  --count_;
  startTicks_[static_cast<std::size_t>(slot)] = startTicks;
  return slot;
}

std::int64_t SendSlotPool::Release(int slot) {
  std::lock_guard lock(mutex_);
  // With head_ 7 and count_ 5, the slot lands at (7 + 5) % 10 = 2.
  free_[static_cast<std::size_t>((head_ + count_) % kSlots)] = slot;
  ++count_;
  return startTicks_[static_cast<std::size_t>(slot)];
}

int SendSlotPool::FreeCount() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace tobbel
