#pragma once

#include "app/EventSubscriptions.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "screens/ScreenServices.h"

namespace tobbel {

class AnimationPlayer;
class ScreenStack;
struct EventData;

// The fail screen: shown when the level is lost, it plays the lose banner and its sound, and 3 s
// later starts the saved level again (built anew) and hides. The saved progress is not touched.
//
// Lifetime: Init (once, by the screen manager) hides the node and listens to GAME_OVER_FAIL for
// the whole run; given the manager's stack, the screen opens and closes on it. Every showing
// starts its own restart routine; hiding the node stops it.
class SViewFail : public Behaviour {
 public:
  // What it works with, handed in by whoever makes it (a template's factory).
  void Use(const ScreenServices& services) { services_ = services; }
  static constexpr double kRestartSeconds = 3.0;
  static constexpr const char* kFailSound = "yx_fail";
  static constexpr const char* kLoseAnimation = "dzz_cj_lose";
  static constexpr const char* kLoseLoopAnimation = "dzz_cj_loseloop";

  // Settings: "eff", a child path of this node to a node with an AnimationPlayer. A path that
  // names no such node is logged and left unset.
  void Configure(const nlohmann::json& settings) override;

  // Hides the screen and listens to GAME_OVER_FAIL. A second call only hides.
  void Init(ScreenStack* stack = nullptr);
  void OnEnable() override;

  // The lose banner, nullptr when the settings named none.
  [[nodiscard]] AnimationPlayer* Banner() const { return eff.Get(); }

 private:
  ScreenServices services_;
  void OnGameOverFail(const EventData& event);
  Routine RestartLater();

  Handle<AnimationPlayer> eff;  // the lose banner
  Handle<ScreenStack> stack_;
  EventSubscriptions events_;
};

}  // namespace tobbel
