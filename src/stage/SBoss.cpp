/*
 * Chooses between standing and walking in an endless loop, then sleeps for as long as the chosen
 * act lasts, so the next choice comes when the walk tween is due to end.
 */
#include "stage/SBoss.h"

#include "platform/device/Random.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"

namespace tobbel {

void SBoss::Start() {
  Role = GetNode().GetComponent<AnimationPlayer>();
  animation_ = RoleAnimator(Role.Get());
  StartRoutine(Wander());
}

Routine SBoss::Wander() {
  // Dereferenced without a check: Use must have run before Start launches this loop.
  Random& random = *random_;
  Node& node = GetNode();
  for (;;) {
    float seconds = 0.0F;
    if (random.Value() > 0.5F) {
      animation_.Set("idle");
      seconds = random.Range(kIdleMin, kIdleMax);
    } else {
      animation_.Set("walk");
      const float range = random.Range(kRangeMin, kRangeMax);
      // Time follows the target's distance from the centre, not the way walked: range 2 takes 3 s,
      // whether the node covers 3 units from x = 1 or 6 from x = 4.
      seconds = range * kSecondsPerRangeUnit;
      // Always head for the other side of the platform; from the exact centre either way.
      const float x = node.LocalPosition().x;
      bool left = x > 0.0F;
      if (x == 0.0F) left = random.Value() > 0.5F;
      const float target = left ? -range : range;
      Engine::Current().Tweens().LocalMoveX(&node, target, seconds).SetEase(Ease::Linear);
      node.SetLocalScale(left ? Vector3{1.0F, 1.0F, 1.0F} : Vector3{-1.0F, 1.0F, 1.0F});
      if (OnMoveChange) OnMoveChange();
    }
    co_await WaitForSeconds(seconds);
  }
}

}  // namespace tobbel
