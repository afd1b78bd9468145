#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace tobbel {

// One request the game made of the mixer.
struct AudioRecord {
  enum class Action { Play, Stop };
  Action action = Action::Play;
  double time = 0.0;  // game clock when asked
  AudioChannelId channel = 0;
  std::string clip;  // the clip's path; for Stop the clip the channel held
  bool loop = false;
  float volume = 1.0F;  // the channel's volume at the time
};

// The backend of headless runs and tests: nothing is heard, every Play and Stop is recorded with
// the game time, channel and clip. A channel counts as playing for the clip's real length when
// its file is a readable WAVE file, and otherwise (missing file, a format we do not read, a
// looping clip) until it is stopped or replaced.
//
// A Play that replaces a clip still playing records only the Play. The record keeps the last
// kMaxRecords requests, so a long headless run does not grow without bound.
class RecordingAudioBackend : public AudioBackend {
 public:
  using Clock = std::function<double()>;
  static constexpr size_t kMaxRecords = 4096;

  // On the game clock of the current engine (0 while there is none).
  RecordingAudioBackend();
  explicit RecordingAudioBackend(Clock clock) : clock_(std::move(clock)) {}

  [[nodiscard]] AudioChannelId OpenChannel() override;
  void CloseChannel(AudioChannelId channel) override;
  void Play(AudioChannelId channel, const AudioClip& clip, bool loop) override;
  void Stop(AudioChannelId channel) override;
  [[nodiscard]] bool IsPlaying(AudioChannelId channel) const override;
  [[nodiscard]] std::string CurrentClip(AudioChannelId channel) const override;
  [[nodiscard]] double Position(AudioChannelId channel) const override;
  void SetVolume(AudioChannelId channel, float volume) override;

  [[nodiscard]] const std::deque<AudioRecord>& Records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  [[nodiscard]] size_t OpenChannelCount() const { return channels_.size(); }

 private:
  struct Channel {
    std::string clip;
    std::optional<double> length;  // seconds; none: plays until stopped or replaced
    double start = 0.0;
    bool loop = false;
    bool playing = false;
    float volume = 1.0F;
  };

  void Record(AudioRecord::Action action, AudioChannelId channel, const std::string& clip,
              bool loop, float volume);
  [[nodiscard]] const Channel* Find(AudioChannelId channel) const;

  Clock clock_;
  std::map<AudioChannelId, Channel> channels_;
  std::deque<AudioRecord> records_;
  AudioChannelId next_ = 1;
};

}  // namespace tobbel
