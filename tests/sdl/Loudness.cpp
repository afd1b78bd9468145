#include "Loudness.h"

#include <cmath>
#include <numbers>

namespace tobbel::test {
namespace {

// One second-order section, direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  double Step(double x) {
    const double y = (b0 * x) + (b1 * x1) + (b2 * x2) - (a1 * y1) - (a2 * y2);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The K-weighting's two stages at any sample rate: a high shelf for the head, then the
// low-cut (the standard's coefficients are for 48 kHz; these are the same filters designed
// anew for the rate).
Biquad Shelf(int rate) {
  const double f0 = 1681.974450955533;
  const double gain = 3.999843853973347;
  const double q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gain / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + (k / q) + (k * k);
  return {(vh + (vb * k / q) + (k * k)) / a0, 2.0 * ((k * k) - vh) / a0,
          (vh - (vb * k / q) + (k * k)) / a0, 2.0 * ((k * k) - 1.0) / a0,
          (1.0 - (k / q) + (k * k)) / a0};
}

Biquad LowCut(int rate) {
  const double f0 = 38.13547087602444;
  const double q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double a0 = 1.0 + (k / q) + (k * k);
  return {1.0, -2.0, 1.0, 2.0 * ((k * k) - 1.0) / a0, (1.0 - (k / q) + (k * k)) / a0};
}

double ToLufs(double power) {
  return power > 0.0 ? -0.691 + (10.0 * std::log10(power)) : Loudness::kSilence;
}

}  // namespace

double Loudness::Integrated(const std::vector<std::int16_t>& samples, int channels, int rate) {
  std::vector<float> floats(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i)
    floats[i] = static_cast<float>(samples[i]) / 32768.0F;
  return Integrated(floats, channels, rate);
}

double Loudness::Integrated(const std::vector<float>& samples, int channels, int rate) {
  if (channels < 1 || rate < 1) return kSilence;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  // The weighted power of each 100 ms step, summed over the channels.
  const std::size_t step = static_cast<std::size_t>(rate) / 10;
  std::vector<double> steps(frames / step, 0.0);
  for (int c = 0; c < channels; ++c) {
    Biquad shelf = Shelf(rate);
    Biquad cut = LowCut(rate);
    for (std::size_t f = 0; f < steps.size() * step; ++f) {
      const double y = cut.Step(shelf.Step(
          samples[(f * static_cast<std::size_t>(channels)) + static_cast<std::size_t>(c)]));
      steps[f / step] += y * y;
    }
  }
  // Blocks of four steps (400 ms), one step apart.
  std::vector<double> blocks;
  for (std::size_t i = 0; i + 4 <= steps.size(); ++i)
    blocks.push_back((steps[i] + steps[i + 1] + steps[i + 2] + steps[i + 3]) /
                     static_cast<double>(4 * step));
  const auto gatedMean = [&](double threshold) {
    double sum = 0.0;
    std::size_t kept = 0;
    for (const double z : blocks) {
      if (ToLufs(z) > threshold) {
        sum += z;
        ++kept;
      }
    }
    return kept == 0 ? 0.0 : sum / static_cast<double>(kept);
  };
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0.0) return kSilence;
  return ToLufs(gatedMean(ToLufs(absolute) - 10.0));
}

}  // namespace tobbel::test
