/*
 * Keeps the shots in one vector with next_ as the border: those before it are taken, those from it
 * on wait in time order.
 */
#include "platform/sdl/ScreenshotSchedule.h"

#include <algorithm>

namespace tobbel {

ScreenshotSchedule::ScreenshotSchedule(std::vector<Shot> shots) : shots_(std::move(shots)) {
  std::stable_sort(shots_.begin(), shots_.end(),
                   [](const Shot& a, const Shot& b) { return a.seconds < b.seconds; });
}

void ScreenshotSchedule::Add(Shot shot) {
  // Searching only from next_ puts a late shot at the front of the waiting ones, never among those
  // taken.
  const auto at = std::upper_bound(
      shots_.begin() + static_cast<std::ptrdiff_t>(next_), shots_.end(), shot.seconds,
      [](double seconds, const Shot& s) { return seconds < s.seconds; });
  shots_.insert(at, std::move(shot));
}

const ScreenshotSchedule::Shot* ScreenshotSchedule::NextDue(double gameTime) {
  if (next_ == shots_.size() || shots_[next_].seconds > gameTime) return nullptr;
  // The pointer is into shots_, so a later Add may invalidate it.
  return &shots_[next_++];
}

std::vector<ScreenshotSchedule::Shot> ScreenshotSchedule::Remaining() const {
  return {shots_.begin() + static_cast<std::ptrdiff_t>(next_), shots_.end()};
}

}  // namespace tobbel
