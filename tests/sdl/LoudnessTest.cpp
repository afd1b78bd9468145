// The loudness meter the mixed output is measured with, on the broadcasters' own test signals:
// stereo sines whose loudness the standard fixes.
#include "Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tobbel::test {
namespace {

// Stereo, the same sine in both channels: (seconds, dBFS of its peak) one after the other.
std::vector<float> Sines(int rate, double hz, const std::vector<std::pair<double, double>>& parts) {
  std::vector<float> out;
  // Runs on across the parts, so the sine keeps its phase where the level changes; starting again
  // at 0 could put a jump, heard as a click, into the signal.
  std::size_t n = 0;
  for (const auto& [seconds, dbfs] : parts) {
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i, ++n) {
      const auto v = static_cast<float>(
          amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate));
      out.push_back(v);
      out.push_back(v);
    }
  }
  return out;
}

TEST(LoudnessTest, MeasuresTheStandardsTestSignals) {
  struct Case {
    const char* what;
    int rate;
    std::vector<std::pair<double, double>> parts;
    double lufs;
  };
  // In the fourth row, the mean of all blocks is about -24.2 LUFS, which puts the relative gate
  // near -34.2: the -36 ends pass the absolute gate but drop out here. In the last row the -120
  // ends fall to the absolute gate; counted in, they would pull the result down to about -21.8.
  const Case cases[] = {
      {"1 kHz at -23 dBFS, 48 kHz", 48000, {{20.0, -23.0}}, -23.0},
      {"1 kHz at -23 dBFS, 44.1 kHz", 44100, {{20.0, -23.0}}, -23.0},
      {"1 kHz at -33 dBFS", 44100, {{20.0, -33.0}}, -33.0},
      {"quiet ends below the relative gate",
       48000,
       {{10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}},
       -23.0},
      {"silence around it is gated out",
       44100,
       {{5.0, -120.0}, {20.0, -20.0}, {5.0, -120.0}},
       -20.0},
  };
  // The tolerance leaves room for blocks that straddle a join: in the last row they lower the
  // result by about 0.06.
  for (const Case& c : cases) {
    EXPECT_NEAR(Loudness::Integrated(Sines(c.rate, 1000.0, c.parts), 2, c.rate), c.lufs, 0.1)
        << c.what;
  }
}

// No samples give no blocks, and two seconds of zeros give blocks that all fail the absolute gate;
// both return the constant itself, so exact comparison works.
TEST(LoudnessTest, SilenceAndNothingMeasureAsSilence) {
  EXPECT_EQ(Loudness::Integrated(std::vector<float>(), 2, 44100), Loudness::kSilence);
  EXPECT_EQ(Loudness::Integrated(std::vector<float>(44100 * 4, 0.0F), 2, 44100),
            Loudness::kSilence);
}

TEST(LoudnessTest, SixteenBitSamplesReadAsFullScaleOne) {
  const std::vector<float> sine = Sines(44100, 1000.0, {{10.0, -23.0}});
  std::vector<std::int16_t> pcm;
  for (const float v : sine)
    pcm.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0F)));
  EXPECT_NEAR(Loudness::Integrated(pcm, 2, 44100), -23.0, 0.1);
}

}  // namespace
}  // namespace tobbel::test
