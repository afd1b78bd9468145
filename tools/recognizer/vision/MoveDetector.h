#pragma once

#include <deque>
#include <optional>

#include "vision/ActionCode.h"
#include "vision/Box.h"

namespace tobbel::vision {

// Turns the locked child's box, picture by picture, into moves. The box is compared with where
// the child last stood at rest: a jump is told on the rise, a squat as the head goes down, a
// step once the middle has moved by kStep of the picture's width. After a move nothing more is
// told until the box has come to rest again, so each move gives one action, and landing or
// standing up again gives none. Heights are parts of the resting box's height.
class MoveDetector {
 public:
  static constexpr float kJumpFeet = 0.07F;   // the feet rise this much
  static constexpr float kJumpHead = 0.05F;   // and the head too
  static constexpr float kSquatHead = 0.10F;  // the head drops this much
  static constexpr float kSquatFeet = 0.05F;  // while the feet stay within this
  static constexpr float kStep = 0.08F;       // of the picture's width
  static constexpr double kRestSeconds = 0.25;
  static constexpr float kRestSpread = 0.04F;  // of the height, over kRestSeconds
  static constexpr double kMinMoveSeconds = 0.3;
  static constexpr double kMaxMoveSeconds = 2.0;

  ActionCode Update(const Box& box, double seconds);
  void Reset();

 private:
  [[nodiscard]] bool AtRest(double seconds) const;

  std::optional<Box> rest_;
  std::deque<std::pair<double, Box>> recent_;
  bool moving_ = false;
  double movedAt_ = 0.0;
};

}  // namespace tobbel::vision
