#pragma once

#include <array>
#include <concepts>
#include <cstring>
#include <memory>

#include "app/EventData.h"
#include "platform/scene/Object.h"

namespace tobbel {

// An event listener: a receiving engine object and one of its member functions.
//
// Two listeners are equal when they name the same object and the same handler, so a listener
// made anew for the same pair finds and removes the registered one. The listener keeps only a
// weak view of the receiver's life: once the receiver is destroyed, Invoke refuses and the bus
// prunes the listener.
class Listener {
 public:
  template <class T, class C>
  requires std::derived_from<T, Object> && std::derived_from<T, C>
  [[nodiscard]] static Listener Of(T* receiver, void (C::*handler)(const EventData&)) {
    using Handler = void (T::*)(const EventData&);
    static_assert(sizeof(Handler) <= kHandlerBytes, "member function pointer does not fit");
    const Handler typed = handler;
    Listener l;
    l.receiver_ = receiver;
    if (receiver != nullptr) l.life_ = receiver->LifeToken();
    l.thunk_ = &Call<T>;
    std::memcpy(l.handler_.data(), &typed, sizeof(Handler));
    return l;
  }

  // False, and nothing is called, when the receiver is gone.
  bool Invoke(const EventData& event) const {
    if (!IsAlive()) return false;
    thunk_(receiver_, handler_, event);
    return true;
  }

  [[nodiscard]] bool IsAlive() const { return receiver_ != nullptr && !life_.expired(); }
  // The receiver's address; stays valid for comparison after the receiver is gone.
  [[nodiscard]] const void* Receiver() const { return receiver_; }

  friend bool operator==(const Listener& a, const Listener& b) {
    return a.receiver_ == b.receiver_ && a.thunk_ == b.thunk_ && a.handler_ == b.handler_;
  }

 private:
  // Wide enough for a member function pointer of any class on the toolchains we build with.
  static constexpr std::size_t kHandlerBytes = 2 * sizeof(void*);
  using HandlerBytes = std::array<unsigned char, kHandlerBytes>;
  using Thunk = void (*)(void* receiver, const HandlerBytes& handler, const EventData& event);

  Listener() = default;

  template <class T>
  static void Call(void* receiver, const HandlerBytes& handler, const EventData& event) {
    void (T::*typed)(const EventData&) = nullptr;
    std::memcpy(&typed, handler.data(), sizeof(typed));
    (static_cast<T*>(receiver)->*typed)(event);
  }

  void* receiver_ = nullptr;
  std::weak_ptr<const void> life_;
  Thunk thunk_ = nullptr;  // one per receiver type: tells apart equal bytes of unrelated types
  HandlerBytes handler_{};
};

}  // namespace tobbel
