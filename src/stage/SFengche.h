#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Node;

// Turns a decorative node (a windmill) about z by a fixed angle every frame: the step is per
// frame, so the speed follows the frame rate.
//
// Settings: "Fengche" (the node to turn: a child path from this node, "" for the node itself, or
// "/Name" for the first scene node of that name), "RotationStep" (degrees per frame).
class SFengche : public Behaviour {
 public:
  Handle<Node> Fengche;
  float RotationStep = 0.0F;

  void Configure(const nlohmann::json& settings) override;
  void Update() override;

 private:
  [[nodiscard]] Node* Target();

  std::string path_;
  bool reported_ = false;
};

}  // namespace tobbel
