#include "screens/SViewMapLevelStar.h"

#include "app/ScreenSettings.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"

namespace tobbel {

void SViewMapLevelStar::Configure(const nlohmann::json& settings) {
  ani = ScreenSettings(GetNode(), settings, "SViewMapLevelStar").Child<AnimationPlayer>("ani");
}

void SViewMapLevelStar::SetState(Look look) {
  AnimationPlayer* player = ani.Get();
  if (player == nullptr) return;
  player->GetNode().SetActive(look != Look::Unlit);
  if (look == Look::Unlit) return;
  if (look == Look::Lit) {
    player->ClearTrack(0);
    return;
  }
  // The light-up plays once and the track is cleared the moment it ends, so the lit star comes
  // to rest in its template pose rather than holding the animation's last frame.
  if (TrackEntry* entry = player->SetAnimation(0, kLightAnimation, false)) {
    entry->SetOnComplete([player](TrackEntry& done) { player->ClearTrack(done.TrackIndex()); });
  }
}

}  // namespace tobbel
