#include "platform/audio/AudioClipLookup.h"

#include "platform/device/Log.h"
#include "platform/resource/ResourceLoader.h"

namespace tobbel {

AudioClipLookup& AudioClipLookup::Shared() {
  static AudioClipLookup lookup(ResourceLoader::Shared());
  return lookup;
}

AudioClip AudioClipLookup::Load(std::string_view path) {
  AudioClip clip{std::string(path), std::nullopt};
  if (path.empty()) return clip;  // no clip at all, nothing to report
  // A probe: a sound the game names but lacks is told once, as a debug line.
  clip.file = resources_.FindSound(path);
  if (!clip.file && reported_.insert(clip.path).second) {
    Log::Debug("sound missing, played silent: " + clip.path);
  }
  return clip;
}

}  // namespace tobbel
