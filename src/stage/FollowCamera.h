#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"

namespace tobbel {

class Node;

// A follow-camera rig: while its node is active it takes over the scene camera and glides
// after a target node, one LateUpdate after every other behaviour has moved things.
//
// The rig keeps its own world position (it may hang under the very node it follows, whose
// moves must not drag it along): it starts where the rig stands in the first frame it is
// active, so whoever activates it may place it first in that frame; then every frame it closes
// a share 1 - e^(-Smoothing * dt) of the distance to the target's world position plus Offset,
// and puts the camera there. Deactivated, it leaves the camera where it was.
//
// Settings: "target" (path of the followed node, looked up from the rig's parent, so siblings
// name themselves), "camera" (name of the scene's camera node, default "Main Camera"),
// "offset" ([x, y, z], default (0, 4, -10)), "smoothing" (per second, default 4).
class FollowCamera : public Behaviour {
 public:
  void Configure(const nlohmann::json& settings) override;
  void OnEnable() override;
  void LateUpdate() override;

  std::string TargetPath;
  std::string CameraName = "Main Camera";
  Vector3 Offset{0.0F, 4.0F, -10.0F};
  float Smoothing = 4.0F;

 private:
  [[nodiscard]] Node* FindTarget() const;

  Handle<Node> target_;
  Handle<Node> camera_;
  Vector3 position_;
  bool placed_ = false;
};

}  // namespace tobbel
