// What a frame of play costs the window: the level bot plays the saved first level to its win
// screen in a window on a virtual display, with the live camera preview over the play (the
// synthetic camera), at 1280x720 and at 1920x1080; the frames are stepped as fast as they go.
// Counts the time the window took to draw and present each frame (its FrameStats): "mean_ms" and
// "p99_ms". Goal: p99 under 8 ms at 1920x1080.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchDisplay.h"
#include "XvfbServer.h"
#include "camera/CameraControl.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/device/Log.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/CameraProbe.h"
#include "support/MainSceneRun.h"

namespace tobbel {
namespace {

// Args: the window's size.
void BM_PlayFramesWithPreview(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const std::unique_ptr<test::XvfbServer> xvfb = bench::OpenDisplay(state);
  if (!xvfb) return;
  std::string error;
  Log::SetEchoToStderr(false);
  for (auto _ : state) {
    test::MainSceneRun run("tobbel-play-bench");
    std::unique_ptr<SdlBackend> window;
    run.LaunchIntoPlay([&](Engine& engine) {
      ResourceLoader::Shared().AddRoot(TOBBEL_GENERATED_RESOURCES);
      CameraService::Shared().SetSource(std::make_unique<SyntheticCameraSource>());
      engine.Services().Add(&CameraService::Shared());
      SdlBackend::Settings settings;
      settings.window = {width, height, false};
      window = SdlBackend::Open(engine, nullptr, nullptr, settings, error);
    });
    Node* view = window && run.Launched() ? run.GetEngine().GetScene().FindPath("Canvas/CameraView")
                                          : nullptr;
    if (view == nullptr) {
      state.SkipWithError(("no window or no camera view: " + error).c_str());
      break;
    }
    view->SetActive(true);
    // No service here.
    test::CameraProbe::SetSending(*view->GetComponent<CameraControl>(), false);
    const bool won = run.PlayLevel(test::LevelBot::Choice::Best, 0.6);
    const FrameStats& stats = window->Renderer().Stats();
    state.counters["mean_ms"] = stats.MeanMs();
    state.counters["p99_ms"] = stats.P99Ms();
    state.counters["frames"] = static_cast<double>(stats.Count());
    window.reset();
    run.Quit();
    CameraService::Shared().SetSource(nullptr);
    if (!won) {
      state.SkipWithError("the level did not end");
      break;
    }
  }
}
BENCHMARK(BM_PlayFramesWithPreview)
    ->ArgNames({"w", "h"})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tobbel
