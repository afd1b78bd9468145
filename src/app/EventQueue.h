#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "app/EventData.h"

namespace tobbel {

// A first-in-first-out queue of event records that any thread may fill and drain. It is the only
// part of the event bus that is safe to touch off the main thread.
class EventQueue {
 public:
  void Push(EventData event);
  // The oldest record, or nothing when the queue is empty.
  [[nodiscard]] std::optional<EventData> TryPop();
  [[nodiscard]] std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<EventData> records_;
};

}  // namespace tobbel
