/*
 * Turns changes of the enabled flag and of the node's activity into paired OnEnable and OnDisable
 * calls, and hands the behaviour's routines to the current scheduler if there is one. live_
 * remembers which hook came last, so a repeated transition does not call it twice.
 */
#include "platform/scene/Behaviour.h"

#include "platform/device/Log.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Node.h"

namespace tobbel {

Behaviour::~Behaviour() {
  if (RoutineScheduler* routines = RoutineScheduler::CurrentOrNull()) routines->StopAll(*this);
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!GetNode().ActiveInHierarchy()) return;
  if (enabled) {
    EnterActive();
  } else {
    LeaveActive(false);
  }
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && GetNode().ActiveInHierarchy();
}

void Behaviour::EnterActive() {
  if (!enabled_ || live_) return;
  // Set before the hook, so an OnEnable that disables the behaviour again still gets its
  // OnDisable.
  live_ = true;
  OnEnable();
}

void Behaviour::LeaveActive(bool stopRoutines) {
  // Comes before the live_ test: a behaviour disabled earlier is no longer live but may still have
  // routines to stop.
  if (stopRoutines) StopAllRoutines();
  if (!live_) return;
  live_ = false;
  OnDisable();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  if (!IsActiveAndEnabled()) {
    Log::Error("StartRoutine refused: " + GetNode().Path() + " is not active");
    return 0;
  }
  RoutineScheduler* routines = RoutineScheduler::CurrentOrNull();
  if (routines == nullptr) {
    Log::Error("StartRoutine refused: no engine runs for " + GetNode().Path());
    return 0;
  }
  return routines->Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
  if (RoutineScheduler* routines = RoutineScheduler::CurrentOrNull()) routines->Stop(id);
}

void Behaviour::StopAllRoutines() {
  if (RoutineScheduler* routines = RoutineScheduler::CurrentOrNull()) routines->StopAll(*this);
}

}  // namespace tobbel
