/*
 * Plays one clip through a channel that is opened lazily by Play. Every other call that needs the
 * channel goes through Bound first, and without a bound backend it leaves the channel alone or
 * reports silence.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClipLookup.h"

namespace tobbel {

AudioSource::~AudioSource() {
  if (AudioBackend* backend = Bound()) backend->CloseChannel(channel_);
}

void AudioSource::Configure(const nlohmann::json& settings) {
  if (const auto it = settings.find("clip"); it != settings.end()) {
    SetClip(std::string_view(it->get_ref<const std::string&>()));
  }
  loop_ = settings.value("loop", loop_);
}

void AudioSource::SetClip(std::string_view path) {
  clip_ = AudioClipLookup::Shared().Load(path);
}

AudioBackend* AudioSource::Bound() const {
  // Compares without touching the old backend, which may be destroyed. The pointer alone would not
  // do, since a backend can be installed again or a new one can reuse the address.
  if (backend_ == nullptr || generation_ != AudioBackend::Generation()) return nullptr;
  return backend_;
}

void AudioSource::Play() {
  if (clip_.Empty()) return;
  AudioBackend* backend = Bound();
  if (backend == nullptr) {
    // The old backend may be gone: its channel is dropped, never closed.
    backend = &AudioBackend::Current();
    backend_ = backend;
    generation_ = AudioBackend::Generation();
    channel_ = backend->OpenChannel();
    // A volume set while unbound was only stored, so a fresh channel must be given it before it
    // plays.
    backend->SetVolume(channel_, volume_);
  }
  backend->Play(channel_, clip_, loop_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0F, 1.0F);
  if (AudioBackend* backend = Bound()) backend->SetVolume(channel_, volume_);
}

void AudioSource::Stop() {
  if (AudioBackend* backend = Bound()) backend->Stop(channel_);
}

bool AudioSource::IsPlaying() const {
  const AudioBackend* backend = Bound();
  return backend != nullptr && backend->IsPlaying(channel_);
}

double AudioSource::Time() const {
  const AudioBackend* backend = Bound();
  return backend != nullptr ? backend->Position(channel_) : 0.0;
}

}  // namespace tobbel
