/*
 * Maps event names to shared, immutable listener lists and calls them in order when an event is
 * posted. Both Dispatch forms take a shared hold on the current list and pass it to Deliver, which
 * calls each listener and has PruneDead clean up if a receiver has gone. DoEvent feeds queued
 * records into the same path, one at a time.
 */
#include "app/EventRegister.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>

#include "platform/device/Log.h"

namespace tobbel {

EventRegister::ListenerMap& EventRegister::Listeners() {
  static ListenerMap listeners;
  return listeners;
}

const EventRegister::ListenerMap& EventRegister::DicListoner() {
  return Listeners();
}

EventQueue& EventRegister::EventQuene() {
  static EventQueue queue;
  return queue;
}

void EventRegister::AddEventListoner(std::string_view name, const Listener& listener) {
  ListenerMap& map = Listeners();
  auto it = map.find(name);
  if (it == map.end()) {
    map.emplace(std::string(name), std::make_shared<const ListenerList>(ListenerList{listener}));
    return;
  }
  // Works on a copy, because a delivery in progress may be walking the current list.
  auto next = std::make_shared<ListenerList>(*it->second);
  next->push_back(listener);
  it->second = std::move(next);
}

void EventRegister::RemoveEventListoner(std::string_view name, const Listener& listener) {
  ListenerMap& map = Listeners();
  auto it = map.find(name);
  if (it == map.end()) return;
  const ListenerList& current = *it->second;
  const auto last = std::find(current.rbegin(), current.rend(), listener);
  if (last == current.rend()) return;
  if (current.size() == 1) {
    // This may free the list that current refers to, so nothing may touch it afterwards.
    map.erase(it);
    return;
  }
  auto next = std::make_shared<ListenerList>();
  next->reserve(current.size() - 1);
  // A reverse iterator's base lies one past its element, so stepping back gives the forward
  // position. Removing A from A, B, A finds the last A at index 2 and leaves A, B.
  const auto skip = std::prev(last.base());
  for (auto l = current.begin(); l != current.end(); ++l) {
    if (l != skip) next->push_back(*l);
  }
  it->second = std::move(next);
}

void EventRegister::Dispatch(std::string_view name) {
  const ListenerMap& map = Listeners();
  const auto it = map.find(name);
  if (it == map.end()) return;  // nobody listens: the record would never be seen
  // The shared hold keeps the list alive even if a listener replaces or erases this map entry; the
  // iterator is not used once delivery starts.
  const std::shared_ptr<const ListenerList> snapshot = it->second;
  Deliver(*snapshot, EventData(name));
}

void EventRegister::Dispatch(const EventData& event) {
  const ListenerMap& map = Listeners();
  const auto it = map.find(event.Name);
  if (it == map.end()) return;
  const std::shared_ptr<const ListenerList> snapshot = it->second;
  Deliver(*snapshot, event);
}

void EventRegister::DoEvent() {
  // The record has left the queue and the lock is released before any listener runs, so a listener
  // can push further records.
  std::optional<EventData> oldest = EventQuene().TryPop();
  if (oldest) Dispatch(*oldest);
}

void EventRegister::Deliver(const ListenerList& listeners, const EventData& event) {
  bool sawDead = false;
  for (const Listener& listener : listeners) {
    // A failing listener is logged and the post goes on: one broken screen must not keep the
    // stage or the HUD from hearing about a move or the end of a level.
    try {
      if (!listener.Invoke(event)) sawDead = true;
    } catch (const std::exception& e) {
      Log::Error("event listener failed: " + event.Name + ": " + e.what());
    } catch (...) {
      Log::Error("event listener failed: " + event.Name + ": unknown exception");
    }
  }
  // Pruning waits until the loop is over and works by name on the map's current list, not on the
  // snapshot, so listeners added during the delivery are kept.
  if (sawDead) PruneDead(event.Name);
}

void EventRegister::PruneDead(std::string_view name) {
  ListenerMap& map = Listeners();
  auto it = map.find(name);
  // A listener may have removed the name's last entry during the delivery.
  if (it == map.end()) return;
  const ListenerList& current = *it->second;
  auto next = std::make_shared<ListenerList>();
  next->reserve(current.size());
  std::copy_if(current.begin(), current.end(), std::back_inserter(*next),
               [](const Listener& l) { return l.IsAlive(); });
  if (next->size() == current.size()) return;  // already pruned by a nested post
  if (next->empty()) {
    map.erase(it);
  } else {
    it->second = std::move(next);
  }
}

}  // namespace tobbel
