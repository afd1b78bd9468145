#pragma once

#include <cstdint>
#include <vector>

#include "app/EventData.h"
#include "app/EventSubscriptions.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"

namespace tobbel {

class AnimationPlayer;
class Node;

// The action test scene: the hero walks between fixed places on the movement events (from the
// debug keyboard or the recognised actions), to try the walk against what the child does.
class TestForActoin : public Behaviour {
 public:
  static constexpr float kMoveSeconds = 0.5F;

  std::vector<Vector3> PosList;  // left to right
  std::int32_t PosIndex = 1;
  Handle<Node> Player;
  Handle<AnimationPlayer> PlayerAni;
  bool IsArea = false;

  // Settings: "PosList" ([[x, y, z], ...]), "Player" and "PlayerAni" (scene paths), "IsArea".
  void Configure(const nlohmann::json& settings) override;
  void Start() override;

  void OnLeft(const EventData& event);
  void OnRight(const EventData& event);
  // Reads the target place from the payload; a post without one (the debug panel's) is no move.
  void OnArea(const EventData& event);

 private:
  void Face(bool left);
  void Move();

  std::string playerPath_;
  std::string aniPath_;
  EventSubscriptions events_;
};

}  // namespace tobbel
