#include "platform/frame/Engine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/frame/FrameRenderer.h"

namespace tobbel {
namespace {
Engine* current = nullptr;
}  // namespace

Engine::Engine(const ClockSource& clock) : time_(clock), routines_(time_) {
  if (current != nullptr) {
    std::fputs("Engine: a second engine was made while one runs\n", stderr);
    std::abort();
  }
  current = this;
  GameTime::SetCurrent(&time_);
  RoutineScheduler::SetCurrent(&routines_);
  Scene::SetCurrent(&scene_);
  // Tweens on a removed object are killed with it, so none goes on writing to it.
  scene_.SetTeardownListener([this](const Object* gone) { tweens_.Kill(gone); });
}

Engine::~Engine() {
  // Tear the tree down while the engine is still current, so behaviours can stop routines.
  scene_.Clear();
  routines_.StopEverything();
  tweens_.KillAll();
  Scene::SetCurrent(nullptr);
  RoutineScheduler::SetCurrent(nullptr);
  GameTime::SetCurrent(nullptr);
  current = nullptr;
}

Engine& Engine::Current() {
  if (current == nullptr) {
    std::fputs("Engine: used before one was made\n", stderr);
    std::abort();
  }
  return *current;
}

Engine* Engine::CurrentOrNull() {
  return current;
}

void Engine::Step() {
  time_.BeginFrame();
  // Held by a parent's screen, the game clock stands; a script's presses go on to close it.
  input_.BeginFrame(time_.RunningTime());
  if (input_.QuitRequested()) quitRequested_ = true;
  services_.Run();
  scene_.RunUpdate();
  routines_.ResumeTimed();
  tweens_.Advance(time_.DeltaTime());
  scene_.RunLateUpdate();
  if (renderer_ != nullptr) renderer_->Render();
  routines_.ResumeEndOfFrame();
  scene_.DestroyPending();
}

}  // namespace tobbel
