// The last guard of the mixed output: nothing above -1 dBFS passes, quiet sound passes untouched.
#include "platform/audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace tobbel {
namespace {

// A stereo sine of that peak, both channels alike.
std::vector<std::int16_t> Sine(int peak, double seconds, int frequency = 44100) {
  // Samples are interleaved left then right, so the vector holds two entries per frame: 0.2 s at
  // 44100 gives 8820 frames and 17640 samples.
  std::vector<std::int16_t> out;
  const int frames = static_cast<int>(seconds * frequency);
  for (int i = 0; i < frames; ++i) {
    const double v = peak * std::sin(2.0 * std::numbers::pi * 440.0 * i / frequency);
    out.push_back(static_cast<std::int16_t>(std::lround(v)));
    out.push_back(static_cast<std::int16_t>(std::lround(v)));
  }
  return out;
}

int Peak(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
  int peak = 0;
  // Each sample is widened to int before its absolute value is taken, because 32768, the size of
  // the most negative sample, does not fit in 16 bits. The start index counts samples, not frames.
  for (std::size_t i = from; i < samples.size(); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  return peak;
}

TEST(PeakLimiterTest, QuietSoundPassesUnchanged) {
  PeakLimiter limiter(44100, 2);
  // A peak of 20000 is about 4.3 dB below full scale, clearly under the ceiling, so the limiter
  // has no reason to alter a single sample.
  const std::vector<std::int16_t> quiet = Sine(20000, 0.2);
  std::vector<std::int16_t> out = quiet;
  limiter.Process(out.data(), out.size());
  EXPECT_EQ(out, quiet);
  EXPECT_DOUBLE_EQ(limiter.Gain(), 1.0);
}

TEST(PeakLimiterTest, FullScaleAndClippedInputNeverPassTheCeiling) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> samples;
  };
  std::vector<std::int16_t> square;
  for (int i = 0; i < 44100; ++i) {
    // The sign flips every 50 frames, which makes a period of 100 frames, or 441 Hz.
    const std::int16_t v = (i / 50) % 2 == 0 ? 32767 : -32768;
    square.push_back(v);
    square.push_back(v);
  }
  const Case cases[] = {
      {"a full-scale sine", Sine(32767, 0.5)},
      {"a clipped square with the most negative sample", square},
      {"one loud click in silence",
       [] {
         std::vector<std::int16_t> s(2000, 0);
         // Samples 1000 and 1001 are the left and right of frame 500, so the click hits both
         // channels at once with silence around it.
         s[1000] = -32768;
         s[1001] = 32767;
         return s;
       }()},
  };
  for (const Case& c : cases) {
    PeakLimiter limiter(44100, 2);
    std::vector<std::int16_t> out = c.samples;
    limiter.Process(out.data(), out.size());
    EXPECT_LE(Peak(out), PeakLimiter::kCeiling) << c.what;
    // The lower bound matters as much as the ceiling: an output muted altogether would pass the
    // check above.
    EXPECT_GT(Peak(out), PeakLimiter::kCeiling * 9 / 10) << c.what << ": not turned down too far";
  }
}

TEST(PeakLimiterTest, AfterALoudBurstTheGainComesBackWithinItsRelease) {
  // The third argument is the release time in seconds, on which the 2.5 s of quiet sound below is
  // measured.
  PeakLimiter limiter(44100, 2, 0.25);
  std::vector<std::int16_t> loud = Sine(32767, 0.1);
  limiter.Process(loud.data(), loud.size());
  EXPECT_LT(limiter.Gain(), 0.95);
  std::vector<std::int16_t> quiet = Sine(16000, 2.5);
  const std::vector<std::int16_t> before = quiet;
  limiter.Process(quiet.data(), quiet.size());
  // The gain has to arrive at exactly 1.0, not merely come close, or the tail could not match
  // sample for sample.
  EXPECT_DOUBLE_EQ(limiter.Gain(), 1.0);
  // Eight release times on, the sound is exactly as it came.
  const auto tail = static_cast<std::ptrdiff_t>(quiet.size() - 44100);
  // The last 44100 samples are 0.5 s of stereo, so the compared part starts 2.0 s after the burst,
  // which is eight times 0.25 s.
  EXPECT_TRUE(std::equal(quiet.begin() + tail, quiet.end(), before.begin() + tail));
  EXPECT_NE(quiet, before) << "right after the burst it was still turned down";
}

}  // namespace
}  // namespace tobbel
