/*
 * Passes pictures between two threads through a single slot under a mutex, by swapping buffers on
 * both sides.
 */
#include "platform/camera/LatestPicture.h"

#include <utility>

namespace tobbel {

void LatestPicture::Publish(CameraPicture& picture) {
  const std::lock_guard lock(mutex_);
  if (fresh_) ++dropped_;
  // The caller gets the slot's former buffer, which still holds old pixels and must be filled
  // anew.
  std::swap(picture, stored_);
  fresh_ = true;
  ++published_;
}

bool LatestPicture::Take(CameraPicture& into) {
  const std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  std::swap(into, stored_);
  fresh_ = false;
  return true;
}

std::uint64_t LatestPicture::Published() const {
  const std::lock_guard lock(mutex_);
  return published_;
}

std::uint64_t LatestPicture::Dropped() const {
  const std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace tobbel
