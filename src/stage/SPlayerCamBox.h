#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Node;

// Pins its node to world x = 0 (the centre column) while copying the world height and depth of
// another node, so a camera aimed at it follows the hero up and down but not sideways.
//
// It runs in LateUpdate: the hero moves by tweens, which advance after Update, so the box shows
// this frame's position. A followed node that goes away (the hero is remade with each level) is
// looked up again by its setting.
//
// Settings: "follow" (a child path from this node, or "/Name" for the first scene node of that
// name, such as "/Player").
class SPlayerCamBox : public Behaviour {
 public:
  Handle<Node> follow;

  void Configure(const nlohmann::json& settings) override;
  void LateUpdate() override;

 private:
  [[nodiscard]] Node* Followed();

  std::string path_;
  bool reported_ = false;
};

}  // namespace tobbel
