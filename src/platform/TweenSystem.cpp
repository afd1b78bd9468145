/*
 * Holds no tweens: advancing and killing change nothing, and the active count is always 0.
 */
#include "platform/TweenSystem.h"

namespace tobbel {

void TweenSystem::Advance(float deltaTime) { (void)deltaTime; }
void TweenSystem::Kill(const Object* target, bool complete) {
  (void)target;
  (void)complete;
}
void TweenSystem::KillAll() {}
std::size_t TweenSystem::ActiveCount() const { return 0; }

}  // namespace tobbel
