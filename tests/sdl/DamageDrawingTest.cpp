// Drawing only what changed shows what drawing everything shows: a level played in process with
// the live camera preview over it, drawn every frame into two windows of SDL's dummy driver, one
// by damaged rectangles (as the program draws) and one whole, compared pixel for pixel after
// every frame, from the opening flight through the fights to the win screen's level map.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "camera/CameraControl.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/frame/Engine.h"
#include "platform/frame/FrameRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "screens/SViewWin.h"
#include "screens/UIManager.h"
#include "support/CameraProbe.h"
#include "support/LevelBot.h"
#include "support/MainSceneRun.h"

namespace tobbel {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::vector<std::uint32_t> ReadPixels(SDL_Renderer* renderer) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), kWidth * 4) !=
      0) {
    pixels.clear();
  }
  return pixels;
}

// Draws each frame with the program's renderer, then with one that draws whole, and compares.
class BothWays final : public FrameRenderer {
 public:
  BothWays(SdlRenderer& byDamage, SdlWindow& damageWindow, SdlRenderer& whole,
           SdlWindow& wholeWindow)
      : byDamage_(byDamage),
        damageWindow_(damageWindow),
        whole_(whole),
        wholeWindow_(wholeWindow) {}

  void Render() override {
    byDamage_.Render();
    whole_.Render();
    ++frames;
    const std::vector<std::uint32_t> a = ReadPixels(damageWindow_.Renderer());
    const std::vector<std::uint32_t> b = ReadPixels(wholeWindow_.Renderer());
    if (a.empty() || a.size() != b.size()) {
      ++unreadable;
      return;
    }
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if ((a[i] & 0xFFFFFFU) == (b[i] & 0xFFFFFFU)) continue;
      if (differing++ == 0) first = i;
    }
    if (differing == 0) return;
    if (mismatches++ == 0) {
      std::ostringstream text;
      text << "frame " << frames << ": " << differing << " pixels differ, the first at ("
           << first % kWidth << ", " << first / kWidth << "): " << std::hex
           << (a[first] & 0xFFFFFFU) << " by damage, " << (b[first] & 0xFFFFFFU) << " whole";
      firstMismatch = text.str();
    }
  }

  int frames = 0;
  int mismatches = 0;
  int unreadable = 0;
  std::string firstMismatch;

 private:
  SdlRenderer& byDamage_;
  SdlWindow& damageWindow_;
  SdlRenderer& whole_;
  SdlWindow& wholeWindow_;
};

TEST(DamageDrawing, AFrameDrawnByDamageEqualsItDrawnWholeThroughAWholeLevel) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_RENDER_DRIVER");
  test::MainSceneRun run("tobbel-damage-drawing");
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<SdlWindow> wholeWindow;
  std::unique_ptr<SdlRenderer> whole;
  std::unique_ptr<BothWays> both;
  run.LaunchIntoPlay([&](Engine& engine) {
    ResourceLoader::Shared().AddRoot(TOBBEL_GENERATED_RESOURCES);
    CameraService::Shared().SetSource(std::make_unique<SyntheticCameraSource>());
    engine.Services().Add(&CameraService::Shared());
    SdlBackend::Settings settings;
    settings.window = {kWidth, kHeight, false, RendererChoice::Mode::Software};
    std::string error;
    backend = SdlBackend::Open(engine, nullptr, nullptr, settings, error);
    ASSERT_TRUE(backend) << error;
    wholeWindow = SdlWindow::Open({kWidth, kHeight, false, RendererChoice::Mode::Software}, error);
    ASSERT_TRUE(wholeWindow) << error;
    whole = std::make_unique<SdlRenderer>(*wholeWindow, engine.GetScene(), engine.Time(), nullptr,
                                          ScreenshotSchedule());
    whole->SetDrawWhole(true);
    both = std::make_unique<BothWays>(backend->Renderer(), backend->Window(), *whole, *wholeWindow);
    engine.SetRenderer(both.get());
  });
  ASSERT_TRUE(backend && both);
  ASSERT_TRUE(run.Launched());

  // The preview over the play, its pictures never sent (no service here).
  Node* view = run.GetEngine().GetScene().FindPath("Canvas/CameraView");
  ASSERT_NE(view, nullptr);
  view->SetActive(true);
  test::CameraProbe::SetSending(*view->GetComponent<CameraControl>(), false);

  ASSERT_TRUE(run.PlayLevel(test::LevelBot::Choice::Best));
  ASSERT_TRUE(run.Until(
      [] { return UIManager::Find()->Screen<SViewWin>(UIManager::kViewWin)->WaitsForJump(); },
      20.0));
  view->SetActive(false);
  run.Seconds(2.0);  // the map alone

  run.GetEngine().SetRenderer(&backend->Renderer());
  EXPECT_EQ(both->unreadable, 0);
  EXPECT_EQ(both->mismatches, 0) << both->firstMismatch << " (of " << both->frames << " frames)";
  // Most frames of play change only in part (the hero breathes even on the map).
  EXPECT_GT(backend->Renderer().PresentCounts().damaged, 300U);
  EXPECT_EQ(whole->PresentCounts().whole, static_cast<std::uint64_t>(both->frames));

  whole.reset();  // its textures before its window, and both before SDL goes with the backend
  wholeWindow.reset();
  backend.reset();
  run.Quit();
  CameraService::Shared().SetSource(nullptr);
}

}  // namespace
}  // namespace tobbel
