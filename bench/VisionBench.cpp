// The stand-in service's vision: one 640x480 camera picture of a real person (a photograph of
// Debian's opencv-doc) through the pose model, on the analysis's two threads. Every picture's
// time is kept, so the median and the 99th percentile are reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "vision/BodyAnalyzer.h"
#include "vision/PoseFollower.h"

namespace {

using tobbel::vision::BodyAnalyzer;
using tobbel::vision::PoseFollower;

constexpr const char* kPhoto = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg";

// The footballer, scaled to a 640x480 camera picture, in RGB order; empty without the photo.
const cv::Mat& Picture() {
  static const cv::Mat rgb = [] {
    const cv::Mat bgr = cv::imread(kPhoto);
    if (bgr.empty()) return cv::Mat();
    cv::Mat out;
    cv::resize(bgr, out, cv::Size(640, 480));
    cv::cvtColor(out, out, cv::COLOR_BGR2RGB);
    return out;
  }();
  return rgb;
}

// A picture with nobody in it would time the detector under the follower's name.
bool HavePicture(benchmark::State& state) {
  if (!Picture().empty()) return true;
  state.SkipWithError((std::string(kPhoto) + " missing: scripts/deps installs opencv-doc").c_str());
  return false;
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

// While following: the landmark model alone, from the last picture's keypoints.
void BM_PoseFollow640x480(benchmark::State& state) {
  if (!HavePicture(state)) return;
  cv::setNumThreads(BodyAnalyzer::kThreads);
  PoseFollower follower(BodyAnalyzer::DefaultModelDir());
  follower.Update(Picture(), true);
  Timings timings;
  for (auto _ : state)
    timings.Time([&] { benchmark::DoNotOptimize(follower.Update(Picture(), false).size()); });
  timings.Report(state);
  state.counters["people"] = static_cast<double>(follower.People().size());
}
BENCHMARK(BM_PoseFollow640x480)->Iterations(200)->Unit(benchmark::kMillisecond);

// Nobody followed yet: the person detector over the whole picture, then the landmark model.
void BM_PoseDetectAndFollow640x480(benchmark::State& state) {
  if (!HavePicture(state)) return;
  cv::setNumThreads(BodyAnalyzer::kThreads);
  Timings timings;
  std::size_t seen = 0;
  for (auto _ : state) {
    PoseFollower follower(BodyAnalyzer::DefaultModelDir());
    timings.Time([&] { seen += follower.Update(Picture(), false).size(); });
  }
  timings.Report(state);
  state.counters["people"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PoseDetectAndFollow640x480)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
