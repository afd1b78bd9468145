/*
 * Keeps the packets and their byte total under one mutex, so that Full and Drained judge both as
 * they stood at one moment.
 */
#include "recognition/PacketQueue.h"

namespace tobbel {

void PacketQueue::Enqueue(std::vector<std::uint8_t>&& packet) {
  std::lock_guard lock(mutex_);
  bytes_ += packet.size();
  packets_.push_back(std::move(packet));
}

bool PacketQueue::TryDequeue(std::vector<std::uint8_t>& packet) {
  std::lock_guard lock(mutex_);
  if (packets_.empty()) return false;
  packet = std::move(packets_.front());
  packets_.pop_front();
  // The size is read from the caller's vector, as the queue's own entry has been moved from and
  // removed.
  bytes_ -= packet.size();
  return true;
}

std::size_t PacketQueue::Count() const {
  std::lock_guard lock(mutex_);
  return packets_.size();
}

bool PacketQueue::Full() const {
  std::lock_guard lock(mutex_);
  return packets_.size() >= kMaxPackets || bytes_ >= kMaxBytes;
}

bool PacketQueue::Drained() const {
  std::lock_guard lock(mutex_);
  // Both halves must hold, 32 packets and 2 MiB, though either bound alone makes the queue full.
  // The gap keeps reading from stopping and starting at every packet.
  return packets_.size() <= kMaxPackets / 2 && bytes_ <= kMaxBytes / 2;
}

void PacketQueue::Clear() {
  std::lock_guard lock(mutex_);
  packets_.clear();
  bytes_ = 0;
}

}  // namespace tobbel
