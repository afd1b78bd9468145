#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Listener.h"

namespace tobbel {

// The listeners one owner holds on the event bus. The owner keeps this as a member: whatever is
// still held when it is destroyed (the owner with it) is removed from the bus, so a listener
// goes away with its behaviour without a flag of the owner's. Listen is idempotent for an equal
// (name, listener) pair, so set-up code that may run twice registers once. Main thread only.
class EventSubscriptions {
 public:
  EventSubscriptions() = default;
  ~EventSubscriptions() { StopAll(); }
  EventSubscriptions(const EventSubscriptions&) = delete;
  EventSubscriptions& operator=(const EventSubscriptions&) = delete;

  // Registers the listener under name unless this set already holds that pair.
  void Listen(std::string_view name, const Listener& listener);
  // Removes the pair from the bus if this set holds it.
  void Stop(std::string_view name, const Listener& listener);
  // Removes everything held, in the order it was added.
  void StopAll();

  [[nodiscard]] bool Holds(std::string_view name, const Listener& listener) const;
  [[nodiscard]] bool Empty() const { return held_.empty(); }

 private:
  std::vector<std::pair<std::string, Listener>> held_;
};

}  // namespace tobbel
