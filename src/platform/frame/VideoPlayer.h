#pragma once

#include <string>

#include "platform/scene/Behaviour.h"

namespace tobbel {

class AnimationPlayer;

// Plays a clip that is an animated template instead of a video file: the clip is the node's
// subtree, an AnimationPlayer in it runs the named animation over and over, and the clip has a
// length in seconds that its users wait for. The picture loops between passes on its own, so a
// user that waits for one more pass sees the clip go on without a jump.
//
// Settings: "length" (seconds, above 0), "animation" (the name the clip's AnimationPlayer
// plays). The subtree stays hidden until Play and is hidden again by Stop.
class VideoPlayer : public Behaviour {
 public:
  void Configure(const nlohmann::json& settings) override;
  void Start() override;

  void Play();
  void Stop();
  [[nodiscard]] bool IsPlaying() const { return playing_; }
  [[nodiscard]] double Length() const { return length_; }
  // Seconds of game time since Play; 0 while stopped.
  [[nodiscard]] double PlayedSeconds() const;

 private:
  void ShowPicture(bool show) const;
  [[nodiscard]] AnimationPlayer* Clip() const;

  double length_ = 1.0;
  std::string animation_;
  bool playing_ = false;
  double startedAt_ = 0.0;
};

}  // namespace tobbel
