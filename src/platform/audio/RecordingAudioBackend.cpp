/*
 * Simulates playback on a clock, so that game code can ask what is playing and a test can read
 * what was requested. Play stamps a channel with its start time, and IsPlaying and Position later
 * derive their answers from that stamp; nothing ticks in between. Play and Stop also append to one
 * bounded log shared by all channels. Calls on an id that is not open do nothing or return an
 * empty answer.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include <cmath>

#include "platform/audio/AudioWavHeader.h"
#include "platform/core/GameTime.h"

namespace tobbel {
namespace {

bool IsWav(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".wav";
}

}  // namespace

RecordingAudioBackend::RecordingAudioBackend()
    : clock_([] {
        const GameTime* time = GameTime::CurrentOrNull();
        return time != nullptr ? time->Time() : 0.0;
      }) {}

AudioChannelId RecordingAudioBackend::OpenChannel() {
  const AudioChannelId id = next_++;
  channels_.emplace(id, Channel{});
  return id;
}

void RecordingAudioBackend::CloseChannel(AudioChannelId channel) {
  channels_.erase(channel);
}

void RecordingAudioBackend::Play(AudioChannelId channel, const AudioClip& clip, bool loop) {
  const auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  Channel& c = it->second;
  c.clip = clip.path;
  c.length = clip.file && IsWav(*clip.file) ? AudioWavHeader::Length(*clip.file) : std::nullopt;
  c.start = clock_();
  c.loop = loop;
  c.playing = true;
  Record(AudioRecord::Action::Play, channel, clip.path, loop, c.volume);
}

void RecordingAudioBackend::Stop(AudioChannelId channel) {
  const auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  it->second.playing = false;
  // The channel keeps its clip after a stop, so CurrentClip still names it; a repeated Stop is
  // recorded again.
  Record(AudioRecord::Action::Stop, channel, it->second.clip, it->second.loop, it->second.volume);
}

const RecordingAudioBackend::Channel* RecordingAudioBackend::Find(AudioChannelId channel) const {
  const auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : &it->second;
}

bool RecordingAudioBackend::IsPlaying(AudioChannelId channel) const {
  const Channel* c = Find(channel);
  if (c == nullptr || !c->playing) return false;
  if (c->loop || !c->length) return true;
  // The playing flag stays true past the clip's end, and this comparison tells that it is over. A
  // 2-second clip started at 10 plays at 11.9 and no longer at 12.
  return clock_() - c->start < *c->length;
}

std::string RecordingAudioBackend::CurrentClip(AudioChannelId channel) const {
  const Channel* c = Find(channel);
  return c == nullptr ? std::string() : c->clip;
}

double RecordingAudioBackend::Position(AudioChannelId channel) const {
  if (!IsPlaying(channel)) return 0.0;
  const Channel& c = *Find(channel);
  const double elapsed = clock_() - c.start;
  // A 2-second loop asked 5 seconds after its start is at 1. Zero lengths are kept out because
  // fmod by zero gives NaN.
  if (c.loop && c.length && *c.length > 0.0) return std::fmod(elapsed, *c.length);
  return elapsed;
}

void RecordingAudioBackend::SetVolume(AudioChannelId channel, float volume) {
  const auto it = channels_.find(channel);
  if (it != channels_.end()) it->second.volume = volume;
}

void RecordingAudioBackend::Record(AudioRecord::Action action, AudioChannelId channel,
                                   const std::string& clip, bool loop, float volume) {
  if (records_.size() >= kMaxRecords) records_.pop_front();
  records_.push_back({action, clock_(), channel, clip, loop, volume});
}

}  // namespace tobbel
