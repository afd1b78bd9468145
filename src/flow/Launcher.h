#pragma once

#include <cstdint>

#include "flow/FlowServices.h"
#include "flow/StartFlow.h"
#include "platform/scene/Behaviour.h"

namespace tobbel {

// The start-up behaviour on the scene node "Launcher", which lives as long as the game: queues
// the visit record and "LOGE_START" once, keeps the screen awake, begins the start flow (the
// version check, the recognition link's connect and the privacy gate) when the screen manager
// sits on the same node, and every frame handles the back keys with the quit window, runs the
// socket pump with the body after it (whose first lock starts the level) and posts ENTER_FRAME.
// Other parts run their long routines (the fight) on this behaviour because its node is never
// destroyed.
class Launcher : public Behaviour {
 public:
  // A second back press within this many frames after the first quits.
  static constexpr std::int32_t kQuitWindowFrames = 121;
  static constexpr double kSlowPumpMilliseconds = 800.0;

  // What it works with; before its first frame.
  void Use(const FlowServices& services) { services_ = services; }
  // Before the first frame: where the start flow asks and connects.
  void SetStartSettings(StartFlow::Settings settings) { flow_.SetSettings(std::move(settings)); }
  [[nodiscard]] const StartFlow::Settings& GetStartSettings() const { return flow_.GetSettings(); }

  void Start() override;
  void Update() override;
  // Hands the stage the frame's moves, once every source (the link's pump, the keys) has
  // pushed them.
  void LateUpdate() override;

 private:
  void HandleBackKeys();
  void QuitWindow();
  void PumpSocket();
  void CheckLowMemory();

  FlowServices services_;
  StartFlow flow_;
  // -1: no quit pending; 0..120: frames since a first back press.
  std::int32_t countForQuit_ = -1;
};

}  // namespace tobbel
