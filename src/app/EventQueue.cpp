/*
 * Each operation takes the same mutex; records join at the back and leave from the front, so they
 * come out in the order they were pushed.
 */
#include "app/EventQueue.h"

#include <utility>

namespace tobbel {

void EventQueue::Push(EventData event) {
  std::lock_guard lock(mutex_);
  records_.push_back(std::move(event));
}

std::optional<EventData> EventQueue::TryPop() {
  std::lock_guard lock(mutex_);
  if (records_.empty()) return std::nullopt;
  std::optional<EventData> oldest(std::move(records_.front()));
  records_.pop_front();
  return oldest;
}

std::size_t EventQueue::Size() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

}  // namespace tobbel
