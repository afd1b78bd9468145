#pragma once

#include <functional>

#include "app/AppServices.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "stage/RoleAnimator.h"

namespace tobbel {

class AnimationPlayer;
class Random;

// The idle life of a monster or the boss, on the "role" node of its template: from the node's
// first active frame on it stands ("idle") or walks ("walk") to the other side of its platform,
// 1 to 4 units from the platform's centre, at random, forever.
//
// Facing is the node's local x scale (1 faces left, -1 right); OnMoveChange is called after
// every turn so that the owner can keep the creature's number readable.
//
// Lifetime: the wander loop is a routine of this behaviour. It ends for good when the node goes
// inactive or away, or when someone calls StopAllRoutines (a fight does, as it begins); a walk
// tween already under way keeps going until its end or until the node's tweens are killed.
class SBoss : public Behaviour {
 public:
  // Wander timings, in seconds and units.
  static constexpr float kIdleMin = 1.5F;
  static constexpr float kIdleMax = 3.0F;
  static constexpr float kRangeMin = 1.0F;
  static constexpr float kRangeMax = 4.0F;
  static constexpr float kSecondsPerRangeUnit = 1.5F;

  // The program's services: the wandering draws from their random numbers.
  void Use(const AppServices& services) { random_ = services.random; }
  void Start() override;

  // The animation player on this node, taken at Start.
  Handle<AnimationPlayer> Role;
  // Called after each facing change; set by the cell view that owns the creature.
  std::function<void()> OnMoveChange;

 private:
  Routine Wander();

  RoleAnimator animation_;
  Random* random_ = nullptr;
};

}  // namespace tobbel
