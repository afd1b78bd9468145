#include "platform/tween/TrackEntry.h"

#include <limits>

namespace tobbel {

float TrackEntry::NextPlayEnd() const {
  constexpr float kNever = std::numeric_limits<float>::infinity();
  // A zero-length animation is a pose: it ends once, looping or not.
  if (!loop_ || duration_ <= 0.0F) return completedPlays_ == 0 ? duration_ : kNever;
  return duration_ * static_cast<float>(completedPlays_ + 1);
}

}  // namespace tobbel
