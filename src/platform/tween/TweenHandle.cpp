/*
 * Each setter looks the tween up by id instead of holding a pointer, since tweens move inside the
 * system's vectors.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/tween/TweenSystem.h"

namespace tobbel {

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Tween* t = system_ != nullptr ? system_->Find(id_) : nullptr) t->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  Tween* t = system_ != nullptr ? system_->Find(id_) : nullptr;
  // Time already waited counts: after 0.3 seconds, a new delay of 0.5 leaves 0.2. Negative and NaN
  // values become 0.
  if (t != nullptr && !t->started) t->delay = seconds > 0.0F ? seconds : 0.0F;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (Tween* t = system_ != nullptr ? system_->Find(id_) : nullptr) {
    t->onComplete = std::move(callback);
  }
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (system_ != nullptr) system_->KillById(id_, complete);
}

bool TweenHandle::IsActive() const {
  return system_ != nullptr && system_->Find(id_) != nullptr;
}

}  // namespace tobbel
