/*
 * Keeps the process-wide backend pointer and a counter that goes up with every Install, even of
 * nullptr or the same backend again.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/audio/RecordingAudioBackend.h"

namespace tobbel {
namespace {

AudioBackend* installed = nullptr;
std::uint64_t generation = 0;

}  // namespace

AudioBackend& AudioBackend::Current() {
  if (installed != nullptr) return *installed;
  // Made on first need and never deleted, so references stay valid through static destruction.
  static RecordingAudioBackend* recorder = new RecordingAudioBackend();  // lives until exit
  return *recorder;
}

AudioBackend* AudioBackend::Install(AudioBackend* backend) {
  AudioBackend* previous = installed;
  installed = backend;
  ++generation;
  return previous;
}

std::uint64_t AudioBackend::Generation() {
  return generation;
}

}  // namespace tobbel
