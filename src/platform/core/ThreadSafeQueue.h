#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace tobbel {

// A first-in-first-out queue that any thread may fill and drain: the hand-over between the
// game's worker threads and its main thread. Producers on one thread keep their order.
template <class T>
class ThreadSafeQueue {
 public:
  void Push(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }
  // The oldest item, or nothing when the queue is empty.
  [[nodiscard]] std::optional<T> TryPop() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    std::optional<T> oldest(std::move(items_.front()));
    items_.pop_front();
    return oldest;
  }
  [[nodiscard]] std::size_t Size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }
  // Drops everything queued; returns how many items were dropped.
  std::size_t Clear() {
    std::lock_guard lock(mutex_);
    const std::size_t dropped = items_.size();
    items_.clear();
    return dropped;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> items_;
};

}  // namespace tobbel
