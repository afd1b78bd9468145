#pragma once

namespace tobbel::vision {

// The inner loop of our convolution layers: out[i] = clamp(bias + the sum over the taps of
// k[t] * from[t][i], low, high) for i < run, run a multiple of kTapSumBlock (from[t] readable that
// far). Vector multiply-adds, eight lanes where the processor has them.
constexpr int kTapSumBlock = 32;
void SumTaps(const float* const* from, const float* k, int taps, int run, float bias, float low,
             float high, float* out);
// The same on four lanes, which SumTaps runs where the processor has no AVX2 and FMA.
void SumTapsPortable(const float* const* from, const float* k, int taps, int run, float bias,
                     float low, float high, float* out);

}  // namespace tobbel::vision
