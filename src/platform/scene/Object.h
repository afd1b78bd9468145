#pragma once

#include <memory>

namespace tobbel {

// Base of everything a handle may refer to. The object owns a small token; handles keep a weak
// reference to it, so they can tell after the object is gone without touching freed memory.
class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] std::weak_ptr<const void> LifeToken() const { return life_; }

 private:
  std::shared_ptr<char> life_;
};

// A non-owning reference that knows whether its object still exists.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* object)  // NOLINT(google-explicit-constructor): a handle is made from any pointer
      : object_(object),
        life_(object != nullptr ? object->LifeToken() : std::weak_ptr<const void>()) {}

  [[nodiscard]] bool IsAlive() const { return object_ != nullptr && !life_.expired(); }
  [[nodiscard]] T* Get() const { return IsAlive() ? object_ : nullptr; }
  explicit operator bool() const { return IsAlive(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  // Identity, valid also after the object is gone (for removal and equality).
  [[nodiscard]] const T* Address() const { return object_; }

  friend bool operator==(const Handle& a, const Handle& b) { return a.object_ == b.object_; }

 private:
  T* object_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace tobbel
