/*
 * Holds one message and its end on the unscaled clock; another Show replaces both, so messages
 * never queue.
 */
#include "platform/device/ToastOverlay.h"

#include "platform/core/GameTime.h"

namespace tobbel {

void ToastOverlay::Show(std::string_view message) {
  message_ = message;
  until_ = time_.UnscaledTime() + kSeconds;
}

std::string_view ToastOverlay::Visible() const {
  return time_.UnscaledTime() < until_ ? std::string_view(message_) : std::string_view();
}

}  // namespace tobbel
