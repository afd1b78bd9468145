#include "stage/SFengche.h"

#include <cmath>

#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"

namespace tobbel {

void SFengche::Configure(const nlohmann::json& settings) {
  path_ = settings.value("Fengche", path_);
  RotationStep = settings.value("RotationStep", RotationStep);
  Fengche = Handle<Node>();
  reported_ = false;
  // Child paths are found at once (the whole template exists by now); scene names once the node
  // is in a scene.
  if (path_.empty() || path_.front() != '/') Fengche = GetNode().Find(path_);
}

Node* SFengche::Target() {
  if (Fengche) return Fengche.Get();
  Node* found = nullptr;
  if (!path_.empty() && path_.front() == '/') {
    found = Engine::Current().GetScene().Find(std::string_view(path_).substr(1));
  } else {
    found = GetNode().Find(path_);
  }
  if (found == nullptr && !reported_) {
    reported_ = true;
    Log::Debug("SFengche: no node \"" + path_ + "\" from " + GetNode().Path());
  }
  Fengche = found;
  return found;
}

void SFengche::Update() {
  Node* target = Target();
  if (target == nullptr) return;
  const Vector3 euler = target->LocalEulerAngles();
  // Kept within one turn: an angle that grew for hours would lose the step to float rounding.
  target->SetLocalEulerAngles({euler.x, euler.y, std::fmod(euler.z + RotationStep, 360.0F)});
}

}  // namespace tobbel
