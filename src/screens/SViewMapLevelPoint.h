#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Node;
class Text;

// One level's point on the level map: a red picture for levels reached, a green one for levels
// ahead, and the level's name. Taken from the win screen's pool, so it keeps no state of its own
// beyond what the last SetName / SetColor left.
class SViewMapLevelPoint : public Component {
 public:
  Handle<Node> imgRed;
  Handle<Node> imgGreen;
  Handle<Text> txtNum;

  // Settings: "imgRed", "imgGreen" (child paths of the pictures) and "txtNum" (child path of the
  // label's Text). A path that leads nowhere is logged and the field stays empty.
  void Configure(const nlohmann::json& settings) override;

  void SetName(const std::string& name);
  // Exactly one picture shows: the red one when isRed.
  void SetColor(bool isRed);
};

}  // namespace tobbel
