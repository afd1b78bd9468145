/*
 * Works out how long a WAVE file plays by walking its chunk list instead of decoding sound. After
 * the 12-byte RIFF/WAVE check, Length reads one 8-byte chunk head at a time, takes the byte rate
 * from the fmt chunk and divides the data chunk's byte count by it. A short read or a zero byte
 * rate ends in nullopt.
 */
#include "platform/audio/AudioWavHeader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace tobbel {
namespace {

std::uint32_t Le32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8U) |
         (static_cast<std::uint32_t>(b[2]) << 16U) | (static_cast<std::uint32_t>(b[3]) << 24U);
}

bool ReadBytes(std::ifstream& in, unsigned char* into, std::streamsize count) {
  in.read(reinterpret_cast<char*>(into), count);
  return in.gcount() == count;
}

}  // namespace

std::optional<double> AudioWavHeader::Length(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t fileSize = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;

  std::array<unsigned char, 12> riff{};
  if (!ReadBytes(in, riff.data(), 12) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
      std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  std::uint32_t byteRate = 0;
  std::uintmax_t offset = 12;
  // Chunks may come in any order; fmt must be seen before data to know the rate.
  while (true) {
    std::array<unsigned char, 8> head{};
    if (!ReadBytes(in, head.data(), 8)) return std::nullopt;
    offset += 8;
    const std::uint32_t size = Le32(head.data() + 4);
    if (std::memcmp(head.data(), "fmt ", 4) == 0) {
      std::array<unsigned char, 16> fmt{};
      // The first 16 bytes hold what is needed; the rest of a longer fmt chunk is skipped below,
      // so an 18-byte one seeks 2 further.
      if (size < fmt.size() || !ReadBytes(in, fmt.data(), 16)) return std::nullopt;
      byteRate = Le32(fmt.data() + 8);
      if (byteRate == 0) return std::nullopt;
      in.seekg(static_cast<std::streamoff>(size - fmt.size() + (size & 1U)), std::ios::cur);
    } else if (std::memcmp(head.data(), "data", 4) == 0) {
      if (byteRate == 0) return std::nullopt;
      // offset now points just past the data head, so this is what the file really holds. With
      // 176400 bytes left, a byte rate of 88200 and a declared size of 4294967295, the result is 2
      // seconds.
      const std::uintmax_t present = fileSize > offset ? fileSize - offset : 0;
      const std::uintmax_t bytes = size < present ? size : present;
      return static_cast<double>(bytes) / static_cast<double>(byteRate);
    } else {
      // Chunks are padded to an even size.
      in.seekg(static_cast<std::streamoff>(size + (size & 1U)), std::ios::cur);
    }
    offset += size + (size & 1U);
    if (!in || offset > fileSize) return std::nullopt;
  }
}

}  // namespace tobbel
