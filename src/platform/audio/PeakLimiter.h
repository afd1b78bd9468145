#pragma once

#include <cstddef>
#include <cstdint>

namespace tobbel {

// The last guard of the mixed output: interleaved 16-bit frames pass through a gain that drops at
// once to keep every sample at or below the ceiling and creeps back to 1 over the release time.
// The game's levels leave headroom, so in play it rarely acts; when many loud sounds meet, it
// turns them down instead of letting them clip. Used from the sound device's thread only.
class PeakLimiter {
 public:
  // -1 dBFS of 16-bit samples.
  static constexpr int kCeiling = 29204;

  PeakLimiter(int frequency, int channels, double releaseSeconds = 0.25);

  // In place; count is the number of samples, a whole number of frames.
  void Process(std::int16_t* samples, std::size_t count);
  [[nodiscard]] double Gain() const { return gain_; }

 private:
  int channels_;
  double release_;  // per frame: the share of the way back to 1
  double gain_ = 1.0;
};

}  // namespace tobbel
