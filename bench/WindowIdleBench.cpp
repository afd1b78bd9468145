// What a still screen costs: the consent screen and the win screen's level map, each left alone
// for 20 seconds in a window on a virtual display at 1280x720 and at 1920x1080, the frames paced
// at 60 a second on the real clock as the program's loop paces them. Counts the processor time of
// the whole process (all its threads) against the wall time: "cpu_%" is percent of one core.
// Goal: at most 5%.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "BenchDisplay.h"
#include "XvfbServer.h"
#include "platform/device/Log.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "screens/SViewWin.h"
#include "screens/UIManager.h"
#include "screens/ViewPrivacyProtocol.h"
#include "support/MainSceneRun.h"

namespace tobbel {
namespace {

constexpr double kIdleSeconds = 20.0;

// TOBBEL_BENCH_BRIEF: a second, for checking that the benchmark runs at all.
double IdleSeconds() {
  return std::getenv("TOBBEL_BENCH_BRIEF") != nullptr ? 1.0 : kIdleSeconds;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + (static_cast<double>(t.tv_usec) / 1e6);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Arg 0: 0 the consent screen, 1 the level map; Args 1, 2: the window's size.
void BM_IdleScreen(benchmark::State& state) {
  const bool map = state.range(0) == 1;
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  const std::unique_ptr<test::XvfbServer> xvfb = bench::OpenDisplay(state);
  if (!xvfb) return;
  std::string error;
  Log::SetEchoToStderr(false);
  for (auto _ : state) {
    state.PauseTiming();
    test::MainSceneRun run("tobbel-idle-bench");
    std::unique_ptr<SdlBackend> window;
    const auto open = [&](Engine& engine) {
      ResourceLoader::Shared().AddRoot(TOBBEL_GENERATED_RESOURCES);
      SdlBackend::Settings settings;
      settings.window = {width, height, false};
      window = SdlBackend::Open(engine, nullptr, nullptr, settings, error);
    };
    bool ready = false;
    if (map) {
      run.LaunchIntoPlay(open);
      ready = window && run.Launched() && run.PlayLevel(test::LevelBot::Choice::Best) &&
              run.Until(
                  [] {
                    return UIManager::Find()->Screen<SViewWin>(UIManager::kViewWin)->WaitsForJump();
                  },
                  20.0);
    } else {
      run.Launch(open);
      if (run.Launched()) run.Frames(2);
      UIManager* screens = window && run.Launched() ? UIManager::Find() : nullptr;
      Node* privacy =
          screens != nullptr ? screens->ScreenNode(UIManager::kViewPrivacyProtocol) : nullptr;
      if (privacy != nullptr) {
        privacy->SetActive(true);
        ready = true;
      }
    }
    if (!ready) {
      state.SkipWithError(("the screen did not come: " + error).c_str());
      break;
    }
    run.Seconds(2.0);  // the screen's own tweens settle
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = Clock::now();
    auto next = start;
    std::uint64_t frames = 0;
    state.ResumeTiming();
    const std::chrono::duration<double> idle(IdleSeconds());
    while (Clock::now() - start < idle) {
      run.Frames(1);
      ++frames;
      next += period;
      std::this_thread::sleep_until(next);
    }
    state.PauseTiming();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["cpu_%"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
    state.counters["fps"] = static_cast<double>(frames) / wall;
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_IdleScreen)
    ->ArgNames({"map", "w", "h"})
    ->Args({0, 1280, 720})
    ->Args({1, 1280, 720})
    ->Args({0, 1920, 1080})
    ->Args({1, 1920, 1080})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace tobbel
