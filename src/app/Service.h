#pragma once

namespace tobbel {

// One of the program's services whose instance may be made anew (tests start from fresh ones):
// found through the function the program hands in each time it is used, so a holder never keeps
// a gone instance, and an instance made at its first use is made no earlier than before.
template <class T>
class Service {
 public:
  Service() = default;
  explicit Service(T& (*find)()) : find_(find) {}

  T& operator*() const { return find_(); }
  T* operator->() const { return &find_(); }
  [[nodiscard]] explicit operator bool() const { return find_ != nullptr; }

 private:
  T& (*find_)() = nullptr;
};

}  // namespace tobbel
