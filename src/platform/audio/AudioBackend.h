#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace tobbel {

// A mixer channel of the backend; 0 is never a channel.
using AudioChannelId = std::uint32_t;

// Where sounds go: a mixer on the desktop, a recorder headless and in tests. Each audio source
// owns one channel; a channel plays one clip at a time, and playing replaces what it played.
//
// A clip without a file (the sound is missing) plays as silence of unknown length: the channel
// counts as playing it until it is stopped or replaced, looping or not.
//
// The process-wide backend is chosen at start-up; whoever installs one keeps it alive while it
// is installed. Main thread only.
class AudioBackend {
 public:
  AudioBackend() = default;
  virtual ~AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;

  [[nodiscard]] virtual AudioChannelId OpenChannel() = 0;
  // Silences the channel and forgets it; unknown channels are ignored.
  virtual void CloseChannel(AudioChannelId channel) = 0;

  // Plays the clip from its start, once or looping.
  virtual void Play(AudioChannelId channel, const AudioClip& clip, bool loop) = 0;
  virtual void Stop(AudioChannelId channel) = 0;
  [[nodiscard]] virtual bool IsPlaying(AudioChannelId channel) const = 0;
  // The path of the clip last played on the channel (kept after it ends or stops); "" if none.
  [[nodiscard]] virtual std::string CurrentClip(AudioChannelId channel) const = 0;
  // Seconds into the clip playing on the channel; 0 when nothing plays.
  [[nodiscard]] virtual double Position(AudioChannelId channel) const = 0;
  // The channel's loudness from 0 (silent) to 1 (as the clip is), for what it plays now and
  // later; unknown channels are ignored.
  virtual void SetVolume(AudioChannelId channel, float volume) = 0;

  // The installed backend, or the process-wide recorder when none is installed (headless).
  [[nodiscard]] static AudioBackend& Current();
  // Installs a backend (nullptr: back to the recorder) and returns the one installed before.
  // Channels opened on earlier backends are dropped by their sources, never touched again.
  static AudioBackend* Install(AudioBackend* backend);
  // Changes with every Install, so a source can tell that its channel belongs to an old backend.
  [[nodiscard]] static std::uint64_t Generation();
};

}  // namespace tobbel
