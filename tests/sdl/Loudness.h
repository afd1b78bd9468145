#pragma once

#include <cstdint>
#include <vector>

namespace tobbel::test {

// The integrated loudness of a programme, in LUFS, by the broadcasters' measure (ITU-R BS.1770):
// K-weighted channels, their mean square over 400 ms blocks every 100 ms, the blocks below
// -70 LUFS left out, then those more than 10 LU below the mean of the rest. Interleaved 16-bit
// samples of any channel count, every channel weighted 1 (no surround channels here).
class Loudness {
 public:
  [[nodiscard]] static double Integrated(const std::vector<std::int16_t>& samples, int channels,
                                         int rate);
  // Interleaved floats, full scale 1.
  [[nodiscard]] static double Integrated(const std::vector<float>& samples, int channels, int rate);
  // What an empty or silent programme measures.
  static constexpr double kSilence = -200.0;
};

}  // namespace tobbel::test
