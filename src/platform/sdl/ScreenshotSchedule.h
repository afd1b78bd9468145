#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace tobbel {

// The frames to save as pictures (--screenshot-at SECONDS:FILE): each is taken in the first
// frame whose game time has reached its seconds, in time order; shots of equal time keep the
// order they were given in. Several may fall due in one frame.
class ScreenshotSchedule {
 public:
  struct Shot {
    double seconds = 0.0;
    std::filesystem::path file;
  };

  ScreenshotSchedule() = default;
  explicit ScreenshotSchedule(std::vector<Shot> shots);

  // One more shot, after the remaining ones of the same or an earlier time; a time already
  // passed makes it due in the next frame.
  void Add(Shot shot);
  // The next shot due at gameTime, which is then taken off; nullptr when none is due.
  [[nodiscard]] const Shot* NextDue(double gameTime);
  // The shots not yet due, in time order.
  [[nodiscard]] std::vector<Shot> Remaining() const;
  [[nodiscard]] bool Empty() const { return next_ == shots_.size(); }

 private:
  std::vector<Shot> shots_;
  std::size_t next_ = 0;
};

}  // namespace tobbel
