#include "stage/SPlayerCamBox.h"

#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"

namespace tobbel {

void SPlayerCamBox::Configure(const nlohmann::json& settings) {
  path_ = settings.value("follow", path_);
  follow = Handle<Node>();
  reported_ = false;
  // Child paths are found at once (the whole template exists by now); scene names once the node
  // is in a scene.
  if (!path_.empty() && path_.front() != '/') follow = GetNode().Find(path_);
}

Node* SPlayerCamBox::Followed() {
  if (follow) return follow.Get();
  if (path_.empty()) return nullptr;  // set by code, or nothing to follow
  Node* found = path_.front() == '/'
                    ? Engine::Current().GetScene().Find(std::string_view(path_).substr(1))
                    : GetNode().Find(path_);
  if (found == nullptr) {
    // The hero is missing between levels: said once, looked for every frame.
    if (!reported_) Log::Debug("SPlayerCamBox: no node \"" + path_ + "\" to follow");
    reported_ = true;
    return nullptr;
  }
  reported_ = false;
  follow = found;
  return found;
}

void SPlayerCamBox::LateUpdate() {
  const Node* target = Followed();
  if (target == nullptr) return;
  const Vector3 p = target->Position();
  GetNode().SetPosition({0.0F, p.y, p.z});
}

}  // namespace tobbel
