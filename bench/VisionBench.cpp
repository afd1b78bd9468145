// The stand-in service's vision: one 640x480 camera picture analysed in each phase, on one core.
// Every picture's time is kept, so the median and the 99th percentile are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "footage/FootageMaker.h"
#include "platform/camera/JpegEncoder.h"
#include "vision/BodyAnalyzer.h"
#include "vision/PeopleDetector.h"

namespace {

using tobbel::footage::FootageMaker;
using tobbel::footage::FootageScript;

struct Footage {
  std::vector<std::vector<std::uint8_t>> jpegs;
  std::vector<cv::Mat> pictures;
};

// 640x480 footage: the child walks in, waves, then jumps, squats and steps.
const Footage& Pictures() {
  static const Footage footage = [] {
    cv::setNumThreads(1);
    Footage f;
    std::string error;
    FootageMaker maker({}, FootageScript::Random(12, 5), error);
    tobbel::JpegEncoder encoder;
    tobbel::CameraPicture picture;
    for (int i = 0; i < maker.Frames(); ++i) {
      maker.Draw(i, picture);
      const auto jpeg = encoder.Encode(picture.rgba, picture.width, picture.height);
      f.jpegs.emplace_back(jpeg.begin(), jpeg.end());
      f.pictures.push_back(cv::imdecode(f.jpegs.back(), cv::IMREAD_COLOR));
    }
    return f;
  }();
  return footage;
}

class Timings {
 public:
  template <typename F>
  void Time(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms_.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  void Report(benchmark::State& state) {
    std::sort(ms_.begin(), ms_.end());
    if (ms_.empty()) return;
    state.counters["median_ms"] = ms_[ms_.size() / 2];
    state.counters["p99_ms"] = ms_[std::min(ms_.size() - 1, ms_.size() * 99 / 100)];
  }

 private:
  std::vector<double> ms_;
};

constexpr double kFps = 30.0;
// Footage time where the child waves (lock) and where the moves are (action).
constexpr double kWaveFrom = FootageMaker::kScriptStart;

void BM_VisionFind640x480(benchmark::State& state) {
  const Footage& f = Pictures();
  tobbel::vision::BodyAnalyzer analyzer;
  Timings timings;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t at = i % f.pictures.size();
    timings.Time([&] { benchmark::DoNotOptimize(analyzer.Find(f.pictures[at], i / kFps)); });
    ++i;
  }
  timings.Report(state);
}
BENCHMARK(BM_VisionFind640x480)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_VisionLock640x480(benchmark::State& state) {
  const Footage& f = Pictures();
  tobbel::vision::BodyAnalyzer analyzer;
  const auto waveStart = static_cast<std::size_t>(kWaveFrom * kFps);
  for (std::size_t i = 0; i < waveStart; ++i)
    (void)analyzer.Find(f.pictures[i], i / kFps);
  Timings timings;
  std::size_t i = waveStart;
  for (auto _ : state) {
    // Within the three seconds of waving, over and over.
    const std::size_t at = waveStart + ((i - waveStart) % static_cast<std::size_t>(3 * kFps));
    timings.Time([&] { benchmark::DoNotOptimize(analyzer.LockPhase(f.pictures[at], i / kFps)); });
    ++i;
  }
  timings.Report(state);
}
BENCHMARK(BM_VisionLock640x480)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_VisionAction640x480(benchmark::State& state) {
  const Footage& f = Pictures();
  tobbel::vision::BodyAnalyzer analyzer;
  std::size_t i = 0;
  while (i < f.pictures.size() && !analyzer.Locked()) {
    if (i < kWaveFrom * kFps)
      (void)analyzer.Find(f.pictures[i], i / kFps);
    else
      (void)analyzer.LockPhase(f.pictures[i], i / kFps);
    ++i;
  }
  const std::size_t first = i;
  Timings timings;
  for (auto _ : state) {
    if (i >= f.pictures.size()) i = first;  // moves again; the child never jumps elsewhere
    timings.Time([&] { benchmark::DoNotOptimize(analyzer.ActionPhase(f.pictures[i], i / kFps)); });
    ++i;
  }
  timings.Report(state);
}
BENCHMARK(BM_VisionAction640x480)->Iterations(600)->Unit(benchmark::kMillisecond);

// The picture as it comes from the game, before any phase.
void BM_VisionDecodeJpeg640x480(benchmark::State& state) {
  const Footage& f = Pictures();
  Timings timings;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& jpeg = f.jpegs[i++ % f.jpegs.size()];
    timings.Time([&] { benchmark::DoNotOptimize(cv::imdecode(jpeg, cv::IMREAD_COLOR)); });
  }
  timings.Report(state);
}
BENCHMARK(BM_VisionDecodeJpeg640x480)->Iterations(300)->Unit(benchmark::kMillisecond);

// The look for still people, which the find phase takes only every few pictures when nothing
// moves.
void BM_VisionStillPeople640x480(benchmark::State& state) {
  const Footage& f = Pictures();
  tobbel::vision::PeopleDetector detector;
  Timings timings;
  for (auto _ : state)
    timings.Time([&] { benchmark::DoNotOptimize(detector.Detect(f.pictures[60])); });
  timings.Report(state);
}
BENCHMARK(BM_VisionStillPeople640x480)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
