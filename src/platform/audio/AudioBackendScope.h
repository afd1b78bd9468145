#pragma once

#include "platform/audio/AudioBackend.h"

namespace tobbel {

// Installs a backend for as long as it lives and puts the earlier one back at the end
// (a front end's audio device, a test's recorder).
class AudioBackendScope {
 public:
  explicit AudioBackendScope(AudioBackend& backend) : previous_(AudioBackend::Install(&backend)) {}
  ~AudioBackendScope() { AudioBackend::Install(previous_); }
  AudioBackendScope(const AudioBackendScope&) = delete;
  AudioBackendScope& operator=(const AudioBackendScope&) = delete;

 private:
  AudioBackend* previous_;
};

}  // namespace tobbel
