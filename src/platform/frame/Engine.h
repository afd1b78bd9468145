#pragma once

#include "platform/core/FrameServices.h"
#include "platform/core/GameTime.h"
#include "platform/input/Input.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/CanvasHitTest.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenSystem.h"

namespace tobbel {

class ClockSource;
class FrameRenderer;

// The running engine: clock faces, input, the scene, routines and tweens, stepped one frame at a
// time in a fixed order:
//   1 input snapshot (then the frame services), 2 Update, 3 timed routines, 4 tweens, 5 LateUpdate,
//   6 render, 7 end-of-frame routines, then deferred destroys.
// One engine exists at a time; game code reaches it through Current().
class Engine {
 public:
  explicit Engine(const ClockSource& clock);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] static Engine& Current();
  [[nodiscard]] static Engine* CurrentOrNull();

  [[nodiscard]] GameTime& Time() { return time_; }
  [[nodiscard]] Input& GetInput() { return input_; }
  [[nodiscard]] Scene& GetScene() { return scene_; }
  // What a click lands on; the window's backend gives it its picture sizes.
  [[nodiscard]] CanvasHitTest& HitTest() { return hitTest_; }
  [[nodiscard]] RoutineScheduler& Routines() { return routines_; }
  [[nodiscard]] TweenSystem& Tweens() { return tweens_; }
  void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
  // Work for the main thread from other threads and from services outside the scene.
  [[nodiscard]] FrameServices& Services() { return services_; }

  void Step();

  // Asked by the game (or the window); the loop that drives Step ends after this frame.
  void RequestQuit() { quitRequested_ = true; }
  [[nodiscard]] bool QuitRequested() const { return quitRequested_; }

 private:
  GameTime time_;
  Input input_;
  CanvasHitTest hitTest_;
  RoutineScheduler routines_;
  TweenSystem tweens_;
  Scene scene_;  // last: its nodes' teardown still reaches routines and tweens
  FrameRenderer* renderer_ = nullptr;
  FrameServices services_;
  bool quitRequested_ = false;
};

}  // namespace tobbel
