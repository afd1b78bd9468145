#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace tobbel {

// A sound player on a node: one clip, a loop flag, play from the start, stop. It owns one channel
// of the current audio backend, opened at the first Play and closed with the component; after
// another backend is installed it opens a new channel there at its next Play.
//
// Settings: "clip" (sound resource path, such as "Music/dialog/yy_playerlogin"), "loop" (bool).
class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  void Configure(const nlohmann::json& settings) override;

  [[nodiscard]] const AudioClip& Clip() const { return clip_; }
  // Takes effect at the next Play; what plays now goes on.
  void SetClip(AudioClip clip) { clip_ = std::move(clip); }
  // Looks the path up through the shared clip lookup.
  void SetClip(std::string_view path);
  [[nodiscard]] std::string_view ClipName() const { return clip_.Name(); }

  [[nodiscard]] bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // From 0 (silent) to 1 (the clip as it is), clamped; at once for what plays now.
  [[nodiscard]] float Volume() const { return volume_; }
  void SetVolume(float volume);

  // From the start, replacing whatever this source played. Without a clip nothing happens.
  void Play();
  void Stop();
  [[nodiscard]] bool IsPlaying() const;
  // Seconds into the clip playing; 0 when nothing plays.
  [[nodiscard]] double Time() const;
  [[nodiscard]] AudioChannelId Channel() const { return Bound() != nullptr ? channel_ : 0; }

 private:
  // The backend the channel was opened on while it is still the installed one, else nullptr.
  [[nodiscard]] AudioBackend* Bound() const;

  AudioClip clip_;
  bool loop_ = false;
  float volume_ = 1.0F;
  AudioBackend* backend_ = nullptr;
  std::uint64_t generation_ = 0;
  AudioChannelId channel_ = 0;
};

}  // namespace tobbel
