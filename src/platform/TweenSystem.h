#pragma once

#include <cstddef>

namespace tobbel {

class Object;

// Runs every tween of the game (frame step 4). Tweens are keyed by target; a destroyed target's
// tweens die without completing.
class TweenSystem {
 public:
  void Advance(float deltaTime);
  // Stops the tweens of one target; with complete they jump to their end and fire completions.
  void Kill(const Object* target, bool complete = false);
  void KillAll();
  [[nodiscard]] std::size_t ActiveCount() const;
};

}  // namespace tobbel
