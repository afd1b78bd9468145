#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/EventData.h"
#include "app/EventQueue.h"
#include "app/Listener.h"

namespace tobbel {

// The game's one publish/subscribe hub: posts by event name, synchronous delivery.
//
// Lifetime: the listener map and the queue are made at first use and live until the process
// ends; nothing ever clears them. Threads: everything except EventQuene is main-thread only and
// unlocked.
//
// Delivery walks the listener list as it stood when the post began. Lists are never edited in
// place: adding or removing swaps in a new list, so a listener removed during a delivery is
// still called if it comes later, and one added is called from the next post on. Nested posts
// are delivered completely before the outer delivery goes on (depth first).
class EventRegister {
 public:
  using ListenerList = std::vector<Listener>;

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>{}(name);
    }
  };
  using ListenerMap = std::unordered_map<std::string, std::shared_ptr<const ListenerList>, NameHash,
                                         std::equal_to<>>;

  // Appends the listener to the name's list; adding it twice means two calls per post.
  static void AddEventListoner(std::string_view name, const Listener& listener);
  // Removes the last entry equal to the listener; a name whose list runs empty is dropped.
  // Unknown names and unregistered listeners are ignored.
  static void RemoveEventListoner(std::string_view name, const Listener& listener);

  // Posts a new record with the name and no payload.
  static void Dispatch(std::string_view name);
  // Posts the record itself: every listener sees this very object.
  static void Dispatch(const EventData& event);

  // Delivers the oldest queued record, if any; at most one per call.
  static void DoEvent();

  [[nodiscard]] static EventQueue& EventQuene();
  // Name -> listeners in the order they were added. A name is present only while it has one.
  [[nodiscard]] static const ListenerMap& DicListoner();

 private:
  static ListenerMap& Listeners();
  // Calls the listeners of the snapshot; afterwards drops those whose receiver has gone.
  static void Deliver(const ListenerList& listeners, const EventData& event);
  static void PruneDead(std::string_view name);
};

}  // namespace tobbel
