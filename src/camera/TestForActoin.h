#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/EventData.h"
#include "app/EventSubscriptions.h"
#include "app/MoveHub.h"
#include "camera/CameraServices.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"

namespace tobbel {

class AnimationPlayer;
class FrameStages;
class Node;
class Text;

// The action test scene: the hero walks between fixed places on the moves (from the debug
// keyboard or the recognised actions), to try the walk against what the child does. A line shows
// how long a camera picture takes to move the hero.
class TestForActoin : public Behaviour {
 public:
  static constexpr float kMoveSeconds = 0.5F;

  std::vector<Vector3> PosList;  // left to right
  std::int32_t PosIndex = 1;
  Handle<Node> Player;
  Handle<AnimationPlayer> PlayerAni;
  Handle<Text> CameraToHero;
  bool IsArea = false;

  // Settings: "PosList" ([[x, y, z], ...]), "Player", "PlayerAni" and "CameraToHero" (scene
  // paths, the last a text), "IsArea".
  void Configure(const nlohmann::json& settings) override;
  // Where the moves come from; a scene made without it reads the area button only.
  void Use(const CameraServices& services);
  // Where the figure is read; the link's own by default.
  void ReadStages(const FrameStages& stages) { stages_ = &stages; }
  void Start() override;
  // Reads the frame's moves and shows the figure.
  void LateUpdate() override;

  void OnLeft();
  void OnRight();
  // Reads the target place from the payload; a post without one (the debug panel's) is no move.
  void OnArea(const EventData& event);

 private:
  void Face(bool left);
  void Move();

  std::string playerPath_;
  std::string aniPath_;
  std::string figurePath_;
  const FrameStages* stages_ = nullptr;
  std::optional<MoveReader> moves_;
  EventSubscriptions events_;
};

}  // namespace tobbel
