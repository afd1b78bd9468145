#include "platform/sdl/ScreenshotSchedule.h"

#include <algorithm>

namespace tobbel {

ScreenshotSchedule::ScreenshotSchedule(std::vector<Shot> shots) : shots_(std::move(shots)) {
  std::stable_sort(shots_.begin(), shots_.end(),
                   [](const Shot& a, const Shot& b) { return a.seconds < b.seconds; });
}

const ScreenshotSchedule::Shot* ScreenshotSchedule::NextDue(double gameTime) {
  if (next_ == shots_.size() || shots_[next_].seconds > gameTime) return nullptr;
  return &shots_[next_++];
}

std::vector<ScreenshotSchedule::Shot> ScreenshotSchedule::Remaining() const {
  return {shots_.begin() + static_cast<std::ptrdiff_t>(next_), shots_.end()};
}

}  // namespace tobbel
