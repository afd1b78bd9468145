/*
 * Builds RIFF/WAVE files byte by byte as strings and writes them to disk, in directories that live
 * as long as the object that made them. Sample format and data become chunks, the chunks are
 * wrapped in a RIFF header, and the result is written in binary.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tobbel::test {

// A fresh directory under the system's temporary one, removed with everything in it.
class AudioTempDir {
 public:
  AudioTempDir() {
    // The process id keeps apart test programs running at once, the counter the directories within
    // one.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("tobbel-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~AudioTempDir() {
    // With an error code, a failed removal is not thrown out of the destructor, which would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  AudioTempDir(const AudioTempDir&) = delete;
  AudioTempDir& operator=(const AudioTempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Little-endian pieces of a RIFF/WAVE file, for well-formed and broken files alike.
inline std::string Le(std::uint32_t value, int bytes) {
  // Lowest byte first: Le(8000, 2) gives 0x40 0x1F. At most 4 bytes, as the value has 32 bits.
  std::string out;
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
  return out;
}
inline std::string WavChunk(const std::string& id, const std::string& payload,
                            std::uint32_t declaredSize) {
  // The declared size may differ from the payload's, to make a broken chunk.
  std::string out = id + Le(declaredSize, 4) + payload;
  // Chunks start at even offsets; the padding byte is not counted in the size.
  if (payload.size() % 2 == 1) out.push_back('\0');
  return out;
}
inline std::string WavChunk(const std::string& id, const std::string& payload) {
  return WavChunk(id, payload, static_cast<std::uint32_t>(payload.size()));
}
inline std::string WavFmt(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits) {
  const std::uint32_t blockAlign = channels * bits / 8;
  return WavChunk("fmt ", Le(1, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * blockAlign, 4) +
                              Le(blockAlign, 2) + Le(bits, 2));
}
inline std::string WavRiff(const std::string& chunks) {
  // The 4 counts "WAVE"; the size leaves out the first 8 bytes.
  return "RIFF" + Le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A silent 8 kHz mono 16-bit sound of the given length.
inline void WriteWav(const std::filesystem::path& file, double seconds) {
  const auto samples = static_cast<std::uint32_t>(seconds * 8000.0);
  // Two bytes a sample: 0.5 seconds gives 4000 samples, 8000 data bytes.
  WriteBytes(file, WavRiff(WavFmt(8000, 1, 16) + WavChunk("data", std::string(samples * 2, '\0'))));
}

}  // namespace tobbel::test
