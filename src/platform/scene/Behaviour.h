#pragma once

#include <cstdint>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace tobbel {

// A component with per-frame calls. Call order over a node's life:
//   OnEnable (whenever it becomes active and enabled in a scene)
//   Start (once, at the first frame it is active), then Update / LateUpdate every active frame
//   OnDisable (whenever it stops being active and enabled; its routines are stopped then)
//   OnDestroy (once, when its node is destroyed at the end of a frame)
class Behaviour : public Component {
 public:
  Behaviour() : Component(this) {}
  ~Behaviour() override;

  virtual void Start() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}

  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  [[nodiscard]] bool IsActiveAndEnabled() const;
  [[nodiscard]] bool HasStarted() const { return started_; }

  // Runs the routine at once up to its first wait; later steps follow the frame loop.
  // Refused (logged, returns 0) while the behaviour is not active and enabled.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class Node;
  friend class Scene;

  // Engine-side transitions; they call the virtual hooks.
  void EnterActive();
  // stopRoutines: the node went inactive or away (a disabled behaviour keeps its routines).
  void LeaveActive(bool stopRoutines);

  bool enabled_ = true;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
};

}  // namespace tobbel
