#include "recognition/PacketQueue.h"

namespace tobbel {

void PacketQueue::Enqueue(std::vector<std::uint8_t>&& packet) {
  std::lock_guard lock(mutex_);
  packets_.push_back(std::move(packet));
}

bool PacketQueue::TryDequeue(std::vector<std::uint8_t>& packet) {
  std::lock_guard lock(mutex_);
  if (packets_.empty()) return false;
  packet = std::move(packets_.front());
  packets_.pop_front();
  return true;
}

std::size_t PacketQueue::Count() const {
  std::lock_guard lock(mutex_);
  return packets_.size();
}

void PacketQueue::Clear() {
  std::lock_guard lock(mutex_);
  packets_.clear();
}

}  // namespace tobbel
