/*
 * Both calls resolve the handle first and then act on one shared track, so Queue extends what Set
 * has started.
 */
#include "stage/RoleAnimator.h"

#include "platform/tween/AnimationPlayer.h"

namespace tobbel {

namespace {
constexpr int kTrack = 0;
}  // namespace

RoleAnimator::RoleAnimator(AnimationPlayer* player) : player_(player) {}

void RoleAnimator::Set(const std::string& name) {
  AnimationPlayer* player = player_.Get();
  if (player == nullptr) return;
  const TrackEntry* current = player->GetCurrent(kTrack);
  if (name == last_ && current != nullptr && current->Loop() == player->ConfiguredLoop()) return;
  last_ = name;
  player->SetAnimation(kTrack, name, player->ConfiguredLoop());
}

void RoleAnimator::Queue(const std::string& name) {
  // last_ stays untouched, so Set still compares with the name it was last given itself.
  if (AnimationPlayer* player = player_.Get()) player->AddAnimation(kTrack, name, true, 0.0F);
}

}  // namespace tobbel
