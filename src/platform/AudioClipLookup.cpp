#include "platform/AudioClipLookup.h"

#include "platform/Log.h"
#include "platform/ResourceLoader.h"

namespace tobbel {

AudioClipLookup& AudioClipLookup::Shared() {
  static AudioClipLookup lookup(ResourceLoader::Shared());
  return lookup;
}

AudioClip AudioClipLookup::Load(std::string_view path) {
  AudioClip clip{std::string(path), std::nullopt};
  if (path.empty()) return clip;  // no clip at all, nothing to report
  // Probed first: the loader reports a missing sound as an error on every call.
  if (resources_.Exists(path)) {
    clip.file = resources_.SoundPath(path);
  } else if (reported_.insert(clip.path).second) {
    Log::Debug("sound missing, played silent: " + clip.path);
  }
  return clip;
}

}  // namespace tobbel
