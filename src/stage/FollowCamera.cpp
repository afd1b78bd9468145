/*
 * Glides the scene camera after a target node. Enabling looks up target and camera by the
 * configured names, so settings must be in place by then, and clears placed_ so the next
 * LateUpdate starts from the rig's own spot. Later frames ease position_ and write it to both rig
 * and camera.
 */
#include "stage/FollowCamera.h"

#include <cmath>
#include <stdexcept>

#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"

namespace tobbel {

void FollowCamera::Configure(const nlohmann::json& settings) {
  TargetPath = settings.value("target", TargetPath);
  CameraName = settings.value("camera", CameraName);
  Smoothing = settings.value("smoothing", Smoothing);
  if (const auto it = settings.find("offset"); it != settings.end()) {
    if (!it->is_array() || it->size() != 3) {
      throw std::invalid_argument("\"offset\" must be [x, y, z]");
    }
    Offset = {it->at(0).get<float>(), it->at(1).get<float>(), it->at(2).get<float>()};
  }
}

Node* FollowCamera::FindTarget() const {
  // A rig without a parent searches below itself instead.
  const Node* from = GetNode().Parent();
  if (from == nullptr) from = &GetNode();
  return from->Find(TargetPath);
}

void FollowCamera::OnEnable() {
  placed_ = false;
  target_ = FindTarget();
  camera_ = Engine::Current().GetScene().Find(CameraName);
  if (!target_) Log::Error("FollowCamera: no target " + TargetPath);
  if (!camera_) Log::Error("FollowCamera: no camera " + CameraName);
}

void FollowCamera::LateUpdate() {
  Node* target = target_.Get();
  Node* camera = camera_.Get();
  if (target == nullptr || camera == nullptr) return;
  Node& rig = GetNode();
  if (!placed_) {
    position_ = rig.Position();
    placed_ = true;
  } else {
    const float dt = Engine::Current().Time().DeltaTime();
    // The exponential makes the glide independent of frame rate: with Smoothing 4 and dt 0.1 the
    // share is about 0.33, the same as two steps of 0.05 together.
    const float share = 1.0F - std::exp(-Smoothing * dt);
    position_ = Vector3::Lerp(position_, target->Position() + Offset, share);
  }
  rig.SetPosition(position_);
  camera->SetPosition(position_);
}

}  // namespace tobbel
