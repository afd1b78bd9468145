#pragma once

namespace tobbel {

// Play held while a parent's screen is open: the game clock stands (routines and tweens wait),
// and no movement, from the keys or the camera, reaches the game. Main thread only.
class GamePause {
 public:
  [[nodiscard]] static bool On() { return on_; }
  // Also stops or restarts the game clock of the running engine.
  static void Set(bool on);

 private:
  static inline bool on_ = false;
};

}  // namespace tobbel
