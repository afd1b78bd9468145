#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/PeakLimiter.h"

struct Mix_Chunk;

namespace tobbel {

// The desktop's sound: SDL2_mixer on the audio device, its mixed output kept at or below -1 dBFS by
// a peak limiter. Every channel of this backend is one mixer
// channel (the looping music too, so that all twelve of the music manager's sources are alike);
// sounds are decoded whole when first played and kept, by file, until the backend goes.
//
// A clip without a file, or one the mixer cannot read (logged once per file), plays as silence
// that lasts until it is stopped or replaced, as the interface asks.
//
// It opens the audio subsystem itself, so it works with or without the window's SDL. One at a
// time; it must go before anything that shuts all of SDL down. Main thread only.
class SdlMixerAudioBackend : public AudioBackend {
 public:
  // Seconds of real time: the device plays in real time, whatever the game clock does.
  using Clock = std::function<double()>;

  // Null with the reason in error when there is no audio device (or one is already open).
  [[nodiscard]] static std::unique_ptr<SdlMixerAudioBackend> Open(std::string& error);
  [[nodiscard]] static std::unique_ptr<SdlMixerAudioBackend> Open(Clock clock, std::string& error);
  ~SdlMixerAudioBackend() override;

  [[nodiscard]] AudioChannelId OpenChannel() override;
  void CloseChannel(AudioChannelId channel) override;
  void Play(AudioChannelId channel, const AudioClip& clip, bool loop) override;
  void Stop(AudioChannelId channel) override;
  [[nodiscard]] bool IsPlaying(AudioChannelId channel) const override;
  [[nodiscard]] std::string CurrentClip(AudioChannelId channel) const override;
  [[nodiscard]] double Position(AudioChannelId channel) const override;
  void SetVolume(AudioChannelId channel, float volume) override;

  // Files decoded so far, readable or not.
  [[nodiscard]] size_t CachedSoundCount() const { return chunks_.size(); }
  // Mixer channels in use by open channels.
  [[nodiscard]] size_t OpenChannelCount() const { return channels_.size(); }

 private:
  struct Channel {
    int mixer = 0;  // SDL_mixer's channel number
    std::string clip;
    double length = 0.0;  // seconds of the sound; 0 for silence
    double start = 0.0;
    bool loop = false;
    bool silent = false;  // playing silence: no sound to play
  };

  SdlMixerAudioBackend(Clock clock, int frequency, int deviceChannels, int bytesPerSample);
  // The decoded sound, or null (logged the first time) when the file cannot be read.
  Mix_Chunk* Sound(const std::filesystem::path& file);
  [[nodiscard]] const Channel* Find(AudioChannelId channel) const;

  Clock clock_;
  int bytesPerSecond_;
  std::map<AudioChannelId, Channel> channels_;
  std::vector<int> freeMixers_;  // mixer channels of closed channels, reused first
  int usedMixers_ = 0;           // mixer channels ever handed out: 0 to this - 1
  int mixers_ = 0;               // mixer channels allocated
  std::map<std::filesystem::path, Mix_Chunk*> chunks_;
  // On the mixed output, in the device's thread; nothing else touches it while it is set.
  std::unique_ptr<PeakLimiter> limiter_;
  AudioChannelId next_ = 1;
};

}  // namespace tobbel
