/*
 * Shows or hides the node's children and drives the first AnimationPlayer found below them. The
 * played time comes from the game clock and not from the animation, so it keeps growing past
 * Length() until Stop.
 */
#include "platform/frame/VideoPlayer.h"

#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"

namespace tobbel {

void VideoPlayer::Configure(const nlohmann::json& settings) {
  const double length = settings.value("length", length_);
  if (length > 0.0) {
    length_ = length;
  } else {
    Log::Error("VideoPlayer: \"length\" must be above 0 seconds");
  }
  animation_ = settings.value("animation", animation_);
}

void VideoPlayer::Start() {
  // Play may come before Start; hiding the picture then would blank a running clip.
  if (!playing_) ShowPicture(false);
}

void VideoPlayer::Play() {
  playing_ = true;
  startedAt_ = Engine::Current().Time().Time();
  ShowPicture(true);
  AnimationPlayer* clip = Clip();
  // Without a clip playing_ stays true, so the time still runs for a user waiting on Length().
  if (clip == nullptr) {
    Log::Error("VideoPlayer: " + GetNode().Path() + " holds no animated clip");
    return;
  }
  clip->SetAnimation(0, animation_, true);
}

void VideoPlayer::Stop() {
  playing_ = false;
  if (AnimationPlayer* clip = Clip()) clip->ClearTracks();
  ShowPicture(false);
}

double VideoPlayer::PlayedSeconds() const {
  return playing_ ? Engine::Current().Time().Time() - startedAt_ : 0.0;
}

void VideoPlayer::ShowPicture(bool show) const {
  // Only the children are switched; the node holding this component is left as it is.
  for (const auto& child : GetNode().Children())
    child->SetActive(show);
}

AnimationPlayer* VideoPlayer::Clip() const {
  for (const auto& child : GetNode().Children()) {
    if (auto* clip = child->GetComponentInChildren<AnimationPlayer>()) return clip;
  }
  return nullptr;
}

}  // namespace tobbel
