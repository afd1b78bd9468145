// The camera's platform work per frame: the capture-and-send step's reading and encoding of a
// 640 x 480 picture, and the preview's update on the software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/CameraTexture.h"
#include "platform/camera/JpegEncoder.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/core/ManualClock.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/RawImage.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace tobbel {
namespace {

// The synthetic camera playing on a fixed-step engine; every step of 1/30 s brings a picture.
struct PlayingCamera {
  ManualClock clock;
  Engine engine{clock};
  CameraService service;
  std::shared_ptr<CameraTexture> texture;

  PlayingCamera() {
    service.SetSource(std::make_unique<SyntheticCameraSource>());
    engine.Services().Add(&service);
    texture = std::make_shared<CameraTexture>("", 640, 480, service);
    texture->Play();
    NextPicture();
  }
  ~PlayingCamera() { engine.Services().Remove(&service); }
  PlayingCamera(const PlayingCamera&) = delete;
  PlayingCamera& operator=(const PlayingCamera&) = delete;

  void NextPicture() {
    clock.Advance(1.0 / 30.0);
    engine.Step();
  }
};

// What the step does with a new picture: read its pixels into the step's own buffer and encode
// them at quality 75 (the packet around the bytes is the link's).
void BM_CaptureStepReadAndEncode640x480(benchmark::State& state) {
  PlayingCamera camera;
  std::vector<std::uint8_t> colorData(640U * 480U * 4U);
  JpegEncoder encoder;
  (void)encoder.Encode(camera.texture->Pixels(), 640, 480, 75);  // the buffer, once
  std::size_t bytes = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    const bool read = camera.texture->ReadPixels(colorData);
    const std::span<const std::uint8_t> jpeg = encoder.Encode(colorData, 640, 480, 75);
    bytes = jpeg.size();
    benchmark::DoNotOptimize(read);
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
  state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CaptureStepReadAndEncode640x480)->Unit(benchmark::kMillisecond);

// One window frame with the camera preview filling a 1920 x 1080 window on SDL's software
// renderer (dummy video driver): a new picture every frame, uploaded into the preview's one
// streaming texture and drawn scaled.
void BM_PreviewUpdateSoftware1920x1080(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  std::string error;
  std::unique_ptr<SdlLibrary> library = SdlLibrary::Start(error);
  std::unique_ptr<SdlWindow> window =
      library ? SdlWindow::Open({1920, 1080, false}, error) : nullptr;
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    PlayingCamera camera;
    Node* canvas = camera.engine.GetScene().Add(std::make_unique<Node>("Canvas"));
    canvas->AddComponent<Canvas>();
    Node* preview = canvas->CreateChild("rawImage");
    auto* rect = preview->AddComponent<LayoutRect>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    preview->SetLocalScale({-1, 1, 1});  // a front camera's mirror image
    preview->AddComponent<RawImage>()->SetCameraTexture(camera.texture);
    SdlRenderer renderer(*window, camera.engine.GetScene(), camera.engine.Time(), nullptr,
                         ScreenshotSchedule(std::vector<ScreenshotSchedule::Shot>{}));
    camera.engine.SetRenderer(&renderer);
    for (auto _ : state)
      camera.NextPicture();
    camera.engine.SetRenderer(nullptr);
    state.counters["textures"] = static_cast<double>(renderer.PixelTexturesMade());
    state.counters["render_p99_ms"] = renderer.Stats().P99Ms();
  }
  window.reset();
}
BENCHMARK(BM_PreviewUpdateSoftware1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobbel
