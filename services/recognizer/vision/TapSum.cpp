/*
 * Sums weighted input planes into one output, a block of pixels at a time, with the bias added and
 * the result clamped. SumTaps picks the AVX2 or the portable loop on its first call and keeps to
 * it. Both loops take all the taps for one block before moving on, so the running sums stay in
 * registers and the output is written once.
 */
#include "vision/TapSum.h"

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tobbel::vision {

// Four vectors a pass, so that many multiply-add chains run at once.
void SumTapsPortable(const float* const* from, const float* k, int taps, int run, float bias,
                     float low, float high, float* out) {
  // Four lanes make 16 floats a pass, so a block of 32 takes two passes.
  constexpr int kLanes = cv::v_float32x4::nlanes;
  static_assert(kTapSumBlock % (4 * kLanes) == 0);
  const cv::v_float32x4 b = cv::v_setall_f32(bias);
  const cv::v_float32x4 lo = cv::v_setall_f32(low);
  const cv::v_float32x4 hi = cv::v_setall_f32(high);
  for (int i = 0; i < run; i += 4 * kLanes) {
    // The sums start at the bias, so with no taps the output is the clamped bias.
    cv::v_float32x4 s[4] = {b, b, b, b};
    for (int t = 0; t < taps; ++t) {
      const cv::v_float32x4 wt = cv::v_setall_f32(k[t]);
      const float* f = from[t] + i;
      for (int j = 0; j < 4; ++j)
        s[j] = cv::v_fma(cv::v_load(f + j * kLanes), wt, s[j]);
    }
    for (int j = 0; j < 4; ++j)
      cv::v_store(out + i + j * kLanes, cv::v_min(cv::v_max(s[j], lo), hi));
  }
}

namespace {

using Sum = void (*)(const float* const*, const float*, int, int, float, float, float, float*);

#if defined(__x86_64__)
// The target attribute allows AVX2 and FMA instructions in this function alone, so it must be
// called only after the processor has been checked for both.
__attribute__((target("avx2,fma"))) void SumAvx2(const float* const* from, const float* k, int taps,
                                                 int run, float bias, float low, float high,
                                                 float* out) {
  static_assert(kTapSumBlock % 32 == 0);
  const __m256 b = _mm256_set1_ps(bias);
  const __m256 lo = _mm256_set1_ps(low);
  const __m256 hi = _mm256_set1_ps(high);
  for (int i = 0; i < run; i += 32) {
    __m256 s0 = b;
    __m256 s1 = b;
    __m256 s2 = b;
    __m256 s3 = b;
    for (int t = 0; t < taps; ++t) {
      const __m256 wt = _mm256_set1_ps(k[t]);
      // The loads are unaligned because an input plane may start at any float.
      const float* f = from[t] + i;
      s0 = _mm256_fmadd_ps(_mm256_loadu_ps(f), wt, s0);
      s1 = _mm256_fmadd_ps(_mm256_loadu_ps(f + 8), wt, s1);
      s2 = _mm256_fmadd_ps(_mm256_loadu_ps(f + 16), wt, s2);
      s3 = _mm256_fmadd_ps(_mm256_loadu_ps(f + 24), wt, s3);
    }
    _mm256_storeu_ps(out + i, _mm256_min_ps(_mm256_max_ps(s0, lo), hi));
    _mm256_storeu_ps(out + i + 8, _mm256_min_ps(_mm256_max_ps(s1, lo), hi));
    _mm256_storeu_ps(out + i + 16, _mm256_min_ps(_mm256_max_ps(s2, lo), hi));
    _mm256_storeu_ps(out + i + 24, _mm256_min_ps(_mm256_max_ps(s3, lo), hi));
  }
}
#endif

// Both features are asked for, since the wide loop uses fused multiply-adds besides the eight-lane
// vectors.
Sum Choose() {
#if defined(__x86_64__)
  if (cv::checkHardwareSupport(CV_CPU_AVX2) && cv::checkHardwareSupport(CV_CPU_FMA3))
    return SumAvx2;
#endif
  return SumTapsPortable;
}

}  // namespace

void SumTaps(const float* const* from, const float* k, int taps, int run, float bias, float low,
             float high, float* out) {
  // Set once, even when several threads make the first call together: C++ guards the
  // initialization of a local static.
  static const Sum sum = Choose();
  sum(from, k, taps, run, bias, low, high, out);
}

}  // namespace tobbel::vision
