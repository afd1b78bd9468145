/*
 * Keeps a private list of name and listener pairs in step with the event register: Listen adds to
 * both, Stop and StopAll take from both, and a pair outside the list never reaches the register.
 */
#include "app/EventSubscriptions.h"

#include <algorithm>

#include "app/EventRegister.h"

namespace tobbel {
namespace {

// Refers to the caller's text and listener without copying them, so both must outlive the
// predicate.
auto Matching(std::string_view name, const Listener& listener) {
  return [name, &listener](const std::pair<std::string, Listener>& held) {
    return held.first == name && held.second == listener;
  };
}

}  // namespace

void EventSubscriptions::Listen(std::string_view name, const Listener& listener) {
  if (Holds(name, listener)) return;
  held_.emplace_back(std::string(name), listener);
  EventRegister::AddEventListoner(name, listener);
}

void EventSubscriptions::Stop(std::string_view name, const Listener& listener) {
  const auto it = std::find_if(held_.begin(), held_.end(), Matching(name, listener));
  if (it == held_.end()) return;
  held_.erase(it);
  EventRegister::RemoveEventListoner(name, listener);
}

void EventSubscriptions::StopAll() {
  std::vector<std::pair<std::string, Listener>> held;
  // Leaves held_ empty before the first removal, so nothing can change the list while the loop
  // walks it.
  held.swap(held_);
  for (const auto& [name, listener] : held)
    EventRegister::RemoveEventListoner(name, listener);
}

bool EventSubscriptions::Holds(std::string_view name, const Listener& listener) const {
  return std::any_of(held_.begin(), held_.end(), Matching(name, listener));
}

}  // namespace tobbel
