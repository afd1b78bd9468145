#include "platform/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/device/Log.h"

namespace tobbel {
namespace {

// SDL_mixer keeps one device for the whole process.
bool deviceOpen = false;

// CD-quality stereo suits both the 44.1 kHz sounds and the voice lines, which the mixer converts.
constexpr int kFrequency = 44100;
constexpr int kDeviceChannels = 2;
// About 23 ms a buffer: short enough that an effect sounds with the move that caused it.
constexpr int kBufferFrames = 1024;
// Mixer channels are allocated in steps of this many; the music manager alone opens twelve.
constexpr int kMixerStep = 16;

SdlMixerAudioBackend::Clock SteadyClock() {
  const auto start = std::chrono::steady_clock::now();
  return [start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string& error) {
  return Open(SteadyClock(), error);
}

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(Clock clock, std::string& error) {
  if (deviceOpen) {
    error = "the audio device is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kDeviceChannels, kBufferFrames) != 0) {
    error = std::string("SDL_mixer: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  // The mixer starts with channels of its own; ours are allocated as they are opened.
  Mix_AllocateChannels(0);
  deviceOpen = true;
  const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
  return std::unique_ptr<SdlMixerAudioBackend>(
      new SdlMixerAudioBackend(std::move(clock), frequency, channels, bytesPerSample));
}

SdlMixerAudioBackend::SdlMixerAudioBackend(Clock clock, int frequency, int deviceChannels,
                                           int bytesPerSample)
    : clock_(std::move(clock)), bytesPerSecond_(frequency * deviceChannels * bytesPerSample) {
  if (bytesPerSample == 2) {
    limiter_ = std::make_unique<PeakLimiter>(frequency, deviceChannels);
    Mix_SetPostMix(
        [](void* limiter, Uint8* stream, int bytes) {
          static_cast<PeakLimiter*>(limiter)->Process(reinterpret_cast<std::int16_t*>(stream),
                                                      static_cast<std::size_t>(bytes) / 2);
        },
        limiter_.get());
  }
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  Mix_SetPostMix(nullptr, nullptr);  // under the device's lock: the limiter is no longer used
  Mix_HaltChannel(-1);               // no channel may still read a chunk freed below
  for (const auto& [file, chunk] : chunks_) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
  Mix_AllocateChannels(0);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

AudioChannelId SdlMixerAudioBackend::OpenChannel() {
  Channel channel;
  if (!freeMixers_.empty()) {
    channel.mixer = freeMixers_.back();
    freeMixers_.pop_back();
  } else {
    if (usedMixers_ == mixers_) {
      mixers_ += kMixerStep;
      Mix_AllocateChannels(mixers_);
    }
    channel.mixer = usedMixers_++;
  }
  Mix_Volume(channel.mixer, MIX_MAX_VOLUME);  // a reused mixer channel starts at full again
  const AudioChannelId id = next_++;
  channels_.emplace(id, std::move(channel));
  return id;
}

void SdlMixerAudioBackend::CloseChannel(AudioChannelId channel) {
  const auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  Mix_HaltChannel(it->second.mixer);
  freeMixers_.push_back(it->second.mixer);
  channels_.erase(it);
}

Mix_Chunk* SdlMixerAudioBackend::Sound(const std::filesystem::path& file) {
  if (const auto it = chunks_.find(file); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (chunk == nullptr) {
    // Kept as unreadable: a broken file is reported once, not at every play.
    Log::Error("sound unreadable, played silent: " + file.string() + ": " + Mix_GetError());
  }
  chunks_.emplace(file, chunk);
  return chunk;
}

void SdlMixerAudioBackend::Play(AudioChannelId channel, const AudioClip& clip, bool loop) {
  const auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  Channel& c = it->second;
  Mix_HaltChannel(c.mixer);
  c.clip = clip.path;
  c.loop = loop;
  c.start = clock_();
  c.length = 0.0;
  c.silent = true;
  Mix_Chunk* chunk = clip.file ? Sound(*clip.file) : nullptr;
  if (chunk == nullptr) return;
  if (Mix_PlayChannel(c.mixer, chunk, loop ? -1 : 0) < 0) {
    Log::Error("sound not played, silent instead: " + clip.path + ": " + Mix_GetError());
    return;
  }
  c.length = static_cast<double>(chunk->alen) / bytesPerSecond_;
  c.silent = false;
}

void SdlMixerAudioBackend::SetVolume(AudioChannelId channel, float volume) {
  const auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  const float clamped = std::clamp(volume, 0.0F, 1.0F);
  Mix_Volume(it->second.mixer, static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME)));
}

void SdlMixerAudioBackend::Stop(AudioChannelId channel) {
  const auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  Mix_HaltChannel(it->second.mixer);
  it->second.silent = false;
}

const SdlMixerAudioBackend::Channel* SdlMixerAudioBackend::Find(AudioChannelId channel) const {
  const auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : &it->second;
}

bool SdlMixerAudioBackend::IsPlaying(AudioChannelId channel) const {
  const Channel* c = Find(channel);
  return c != nullptr && (c->silent || Mix_Playing(c->mixer) != 0);
}

std::string SdlMixerAudioBackend::CurrentClip(AudioChannelId channel) const {
  const Channel* c = Find(channel);
  return c == nullptr ? std::string() : c->clip;
}

double SdlMixerAudioBackend::Position(AudioChannelId channel) const {
  if (!IsPlaying(channel)) return 0.0;
  const Channel& c = *Find(channel);
  // The mixer does not tell how far it is: counted from the start on the real clock.
  const double elapsed = std::max(0.0, clock_() - c.start);
  if (c.silent) return elapsed;
  if (c.loop) return c.length > 0.0 ? std::fmod(elapsed, c.length) : 0.0;
  return std::min(elapsed, c.length);
}

}  // namespace tobbel
