#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace tobbel {

class TweenSystem;

// A fluent reference to one tween, by id. Every call on a tween that has ended or was killed
// (or on an empty handle) does nothing, so a handle may be kept as long as the tween system
// lives. Settings made in the frame the tween was created apply from its first advance.
class TweenHandle {
 public:
  TweenHandle() = default;

  TweenHandle& SetEase(Ease ease);
  // Seconds before the tween starts; ignored once it has started.
  TweenHandle& SetDelay(float seconds);
  // Runs once when the tween reaches its end, or when it is killed with complete.
  TweenHandle& OnComplete(std::function<void()> callback);

  void Kill(bool complete = false);
  [[nodiscard]] bool IsActive() const;
  [[nodiscard]] std::uint64_t Id() const { return id_; }

 private:
  friend class TweenSystem;
  TweenHandle(TweenSystem* system, std::uint64_t id) : system_(system), id_(id) {}

  TweenSystem* system_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace tobbel
