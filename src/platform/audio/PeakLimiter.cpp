#include "platform/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tobbel {

PeakLimiter::PeakLimiter(int frequency, int channels, double releaseSeconds)
    : channels_(std::max(channels, 1)),
      release_(1.0 - std::exp(-1.0 / (std::max(releaseSeconds, 1e-3) *
                                      static_cast<double>(std::max(frequency, 1))))) {}

void PeakLimiter::Process(std::int16_t* samples, std::size_t count) {
  const auto frame = static_cast<std::size_t>(channels_);
  for (std::size_t at = 0; at + frame <= count; at += frame) {
    int peak = 0;
    for (std::size_t c = 0; c < frame; ++c)
      peak = std::max(peak, std::abs(static_cast<int>(samples[at + c])));
    gain_ += (1.0 - gain_) * release_;
    if (gain_ > 1.0 - 1e-4) gain_ = 1.0;  // back: the sound passes exactly as it came
    if (static_cast<double>(peak) * gain_ > kCeiling) gain_ = kCeiling / static_cast<double>(peak);
    if (gain_ >= 1.0) continue;
    for (std::size_t c = 0; c < frame; ++c) {
      // Towards zero, so a sample at the ceiling's gain never lands one above it.
      samples[at + c] =
          static_cast<std::int16_t>(std::trunc(static_cast<double>(samples[at + c]) * gain_));
    }
  }
}

}  // namespace tobbel
