#pragma once

#include <optional>

#include "app/EventSubscriptions.h"
#include "app/MoveHub.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"
#include "screens/ScreenServices.h"

namespace tobbel {

class AnimationPlayer;
class Node;
struct EventData;

// The final screen, after the last level is won: a cheer, a spoken line 4 s later, and the hero
// on three stand positions. The left and right movements walk the hero between them; a jump at
// the right-hand one starts the game again from the saved level (by then the first).
//
// Lifetime: Init (once, by the screen manager) hides the node and listens to GAME_OVER_ALL for
// the whole run. Moves are read only while the screen is shown (those made before it showed are
// not); hiding the node also stops its routines (the spoken line and the restart).
class SViewEndRestart : public Behaviour {
 public:
  static constexpr double kVoiceDelaySeconds = 4.0;
  static constexpr double kRestartDelaySeconds = 1.0;
  static constexpr float kWalkSeconds = 0.5F;
  static constexpr const char* kCheerSound = "yx_allend";
  static constexpr const char* kVoiceSound = "yy_allend";
  static constexpr const char* kConfirmSound = "yx_confirm";
  static constexpr const char* kIdleAnimation = "vimo_01_idle";
  static constexpr const char* kWalkAnimation = "vimo_02_go";
  static constexpr const char* kJumpAnimation = "vimo_03_jump";

  Handle<AnimationPlayer> player;  // the hero's figure
  Handle<Node> playerCan;          // holds the figure; moved and mirrored
  float Gap = 0.0F;                // x distance between neighbouring stand positions
  bool IsCanMove = false;
  int PlayerSide = -1;  // -1 left, 0 middle, 1 right

  // Settings: "player" and "playerCan" (child paths of this node; player's node must carry an
  // AnimationPlayer), "Gap" (number). A path that names no such node is logged and left unset.
  void Configure(const nlohmann::json& settings) override;
  // Where the moves come from; a screen made without it answers clicks only.
  void Use(const ScreenServices& services);

  // Hides the screen and listens to GAME_OVER_ALL. A second call only hides.
  void Init();
  void OnEnable() override;
  // A click or a tap on a stand: the hero walks one stand towards it, as the movements would;
  // on the right-hand one, where the hero stands, it jumps and starts again.
  void Update() override;
  // Reads the frame's moves.
  void LateUpdate() override;

 private:
  void OnGameOverAll(const EventData& event);
  void OnActionMove(Move move);
  void MoveTo(Vector3 tarPos);
  void Restart();
  void Play(const char* animation, bool loop) const;
  Routine VoiceLater();
  Routine RestartLater();

  EventSubscriptions events_;
  ScreenServices services_;
  std::optional<MoveReader> moves_;
};

}  // namespace tobbel
