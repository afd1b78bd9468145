#pragma once

#include <filesystem>
#include <optional>

namespace tobbel {

// Reads the length of a RIFF/WAVE file from its header, without loading the samples.
class AudioWavHeader {
 public:
  // Seconds of sound in the file; nullopt when it is not a readable WAVE file (or not one at
  // all: an Ogg file has no header we read). A data size beyond the end of the file (streamed
  // writers leave it at its maximum) counts only the bytes present.
  [[nodiscard]] static std::optional<double> Length(const std::filesystem::path& file);
};

}  // namespace tobbel
