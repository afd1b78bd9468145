/*
 * Builds small WAV files byte by byte, writes them to a temporary folder and checks the length in
 * seconds that AudioWavHeader::Length reads from them. The length is the size of the data chunk
 * divided by the byte rate of the fmt chunk. Files that cannot give both in that order yield no
 * value, which differs from the 0.0 of a valid file with empty data.
 */
#include "platform/audio/AudioWavHeader.h"

#include <gtest/gtest.h>

#include "support/AudioTestFiles.h"

namespace tobbel {
namespace {

using test::Le;
using test::WavChunk;
using test::WavFmt;
using test::WavRiff;

TEST(AudioWavHeaderTest, LengthFromHeader) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<double> seconds;
  };
  // 8000 samples a second at 2 bytes each make 16000 bytes for one second. Two channels double the
  // rate to 32000, so the same bytes last 0.5 s.
  const std::string oneSecondMono = std::string(16000, '\0');  // 8 kHz, 16 bit
  // The 8 bit case is 22050 bytes at 44100 a second, so 0.5 s. The 3-byte LIST chunk takes a
  // padding byte, without which fmt would be sought one byte early. The extended fmt has 18 bytes
  // instead of 16, so the reader must skip by the stated size. An overlong data size is cut to the
  // 8000 bytes present, 0.5 s. A zero byte rate must give no value instead of a division by zero.
  const Case cases[] = {
      {"mono 16 bit", WavRiff(WavFmt(8000, 1, 16) + WavChunk("data", oneSecondMono)), 1.0},
      {"stereo halves the time", WavRiff(WavFmt(8000, 2, 16) + WavChunk("data", oneSecondMono)),
       0.5},
      {"44.1 kHz 8 bit", WavRiff(WavFmt(44100, 1, 8) + WavChunk("data", std::string(22050, 'x'))),
       0.5},
      {"odd-sized chunk before fmt is padded",
       WavRiff(WavChunk("LIST", "abc") + WavFmt(8000, 1, 16) + WavChunk("data", oneSecondMono)),
       1.0},
      {"fmt with extension bytes",
       WavRiff(WavChunk("fmt ", Le(1, 2) + Le(1, 2) + Le(8000, 4) + Le(16000, 4) + Le(2, 2) +
                                    Le(16, 2) + Le(0, 2)) +
               WavChunk("data", oneSecondMono)),
       1.0},
      {"data size beyond the file counts what is there",
       WavRiff(WavFmt(8000, 1, 16) + WavChunk("data", std::string(8000, '\0'), 0xFFFFFFFFU)), 0.5},
      {"empty data", WavRiff(WavFmt(8000, 1, 16) + WavChunk("data", "")), 0.0},
      {"data before fmt", WavRiff(WavChunk("data", oneSecondMono) + WavFmt(8000, 1, 16)),
       std::nullopt},
      {"no data chunk", WavRiff(WavFmt(8000, 1, 16)), std::nullopt},
      {"zero byte rate", WavRiff(WavChunk("fmt ", std::string(16, '\0')) + WavChunk("data", "ab")),
       std::nullopt},
      {"short fmt", WavRiff(WavChunk("fmt ", std::string(8, '\1')) + WavChunk("data", "ab")),
       std::nullopt},
      {"not RIFF", "OggS" + std::string(40, '\0'), std::nullopt},
      {"RIFF but not WAVE", "RIFF" + Le(4, 4) + "AVI ", std::nullopt},
      {"truncated header", "RIFF", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  test::AudioTempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    const auto file = dir.Path() / ("case" + std::to_string(n++) + ".wav");
    test::WriteBytes(file, c.bytes);
    const std::optional<double> seconds = AudioWavHeader::Length(file);
    // Presence is compared first, and asserted, so that the dereference below never meets an empty
    // optional.
    ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.what;
    if (c.seconds) {
      EXPECT_DOUBLE_EQ(*seconds, *c.seconds) << c.what;
    }
  }
}

TEST(AudioWavHeaderTest, MissingFileHasNoLength) {
  test::AudioTempDir dir;
  EXPECT_FALSE(AudioWavHeader::Length(dir.Path() / "absent.wav").has_value());
  EXPECT_FALSE(AudioWavHeader::Length(dir.Path()).has_value()) << "a directory";
}

}  // namespace
}  // namespace tobbel
