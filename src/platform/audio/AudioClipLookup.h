#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace tobbel {

class ResourceLoader;

// Finds the sound file for a clip path. A missing sound is not an error of the game (the sound
// files are generated separately and may not exist yet): it is written to the debug log once
// per path and the clip comes back without a file, to be played as silence.
class AudioClipLookup {
 public:
  // Over the process-wide resource loader.
  [[nodiscard]] static AudioClipLookup& Shared();

  explicit AudioClipLookup(ResourceLoader& resources) : resources_(resources) {}
  AudioClipLookup(const AudioClipLookup&) = delete;
  AudioClipLookup& operator=(const AudioClipLookup&) = delete;

  // Looked up afresh every time, so a file that appears later is found.
  [[nodiscard]] AudioClip Load(std::string_view path);

 private:
  ResourceLoader& resources_;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace tobbel
