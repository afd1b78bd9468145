#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace tobbel {

// A callback with any number of listeners, called in the order they were added; raising one with
// none does nothing. Listeners are added and removed on the main thread and raised on the
// socket's thread, so the list is locked, and the calls run under the lock: once Remove returns,
// that listener is never called again. A listener must not add or remove listeners itself.
template <class... Args>
class SocketCallback {
 public:
  using Listener = std::function<void(Args...)>;

  int Add(Listener listener) {
    std::lock_guard lock(mutex_);
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  void Raise(Args... args) {
    std::lock_guard lock(mutex_);
    for (const auto& entry : listeners_)
      entry.second(args...);
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, Listener>> listeners_;
  int lastId_ = 0;
};

}  // namespace tobbel
