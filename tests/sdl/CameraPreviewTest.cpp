// The camera preview on the window (SDL's dummy video driver): a raw image showing a camera
// texture follows every new picture through the one texture made for it, mirrored when the
// node's x scale is negative (as the preview of a front camera is).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/camera/CameraService.h"
#include "platform/camera/CameraSource.h"
#include "platform/camera/CameraTexture.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/RawImage.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "support/EngineFixture.h"

namespace tobbel {
namespace {

// A camera whose pictures are split: the left half one colour, the right half another, the
// colours turning with every picture (red|blue, then green|red, then blue|green, ...).
class SplitSource final : public CameraSource {
 public:
  class Stream final : public CameraStream {
   public:
    void Start(double /*time*/) override {}
    void Stop() override {}
    bool Fetch(double /*time*/, CameraPicture& into) override {
      into.Resize(64, 48);
      const std::uint8_t left[3] = {Pick(n_, 0), Pick(n_, 1), Pick(n_, 2)};
      const std::uint8_t right[3] = {Pick(n_ + 2, 0), Pick(n_ + 2, 1), Pick(n_ + 2, 2)};
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
          std::uint8_t* px = &into.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4];
          const std::uint8_t* c = x < 32 ? left : right;
          px[0] = c[0];
          px[1] = c[1];
          px[2] = c[2];
          px[3] = 255;
        }
      }
      ++n_;
      return true;
    }
    [[nodiscard]] int Width() const override { return 64; }
    [[nodiscard]] int Height() const override { return 48; }
    // Picture n's channel: full in channel n % 3, else dark.
    static std::uint8_t Pick(int n, int channel) { return n % 3 == channel ? 255 : 0; }

   private:
    int n_ = 0;
  };

  [[nodiscard]] std::vector<CameraDevice> Devices() const override { return {{"split", true}}; }
  [[nodiscard]] CameraPermission CheckPermission() override { return CameraPermission::Granted; }
  [[nodiscard]] std::unique_ptr<CameraStream> Open(std::string_view, int, int,
                                                   std::string&) override {
    return std::make_unique<Stream>();
  }
  [[nodiscard]] std::string Describe() const override { return "split"; }
};

struct CameraPreviewTest : ::testing::Test {
  test::EngineFixture f;
  CameraService service;
  std::unique_ptr<SdlLibrary> library;
  std::unique_ptr<SdlWindow> window;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    library = SdlLibrary::Start(error);
    ASSERT_TRUE(library) << error;
    window = SdlWindow::Open({400, 300, false}, error);
    ASSERT_TRUE(window) << error;
    service.SetSource(std::make_unique<SplitSource>());
    f.engine.Services().Add(&service);
  }
  void TearDown() override {
    f.engine.Services().Remove(&service);
    window.reset();
    library.reset();
  }
  // The window's pixel as 0xRRGGBB.
  std::uint32_t At(int x, int y) {
    std::uint32_t pixel = 0;
    const SDL_Rect one = {x, y, 1, 1};
    SDL_RenderReadPixels(window->Renderer(), &one, SDL_PIXELFORMAT_RGB888, &pixel, 4);
    return pixel & 0xFFFFFFU;
  }
};

std::uint32_t Colour(int n) {
  return (static_cast<std::uint32_t>(SplitSource::Stream::Pick(n, 0)) << 16U) |
         (static_cast<std::uint32_t>(SplitSource::Stream::Pick(n, 1)) << 8U) |
         SplitSource::Stream::Pick(n, 2);
}

TEST_F(CameraPreviewTest, EveryNewPictureInTheOneTextureMirroredForTheFrontCamera) {
  Node* canvas = f.Add("Canvas");
  canvas->AddComponent<Canvas>();
  Node* preview = canvas->CreateChild("rawImage");
  auto* rect = preview->AddComponent<LayoutRect>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  auto* raw = preview->AddComponent<RawImage>();
  auto camera = std::make_shared<CameraTexture>("", 0, 0, service);
  raw->SetCameraTexture(camera);
  camera->Play();

  SdlRenderer renderer(*window, f.engine.GetScene(), f.engine.Time(), nullptr,
                       ScreenshotSchedule(std::vector<ScreenshotSchedule::Shot>{}));
  f.engine.SetRenderer(&renderer);
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    f.Frames(1);
    ASSERT_TRUE(camera->DidUpdateThisFrame());
    // Picture n as the camera gave it: its left half on the window's left.
    EXPECT_EQ(At(100, 150), Colour(n));
    EXPECT_EQ(At(300, 150), Colour(n + 2));
  }
  preview->SetLocalScale({-1, 1, 1});
  f.Frames(1);
  EXPECT_EQ(At(100, 150), Colour(8));  // picture 6 mirrored: its right half on the left
  EXPECT_EQ(At(300, 150), Colour(6));
  EXPECT_EQ(renderer.PixelTexturesMade(), 1U);
  f.engine.SetRenderer(nullptr);
}

// Drawn smaller than the camera's pictures (the corner preview), a picture is uploaded at the
// drawn size and still shows its halves where they belong, mirrored too.
TEST_F(CameraPreviewTest, ASmallPreviewShowsThePictureAtItsDrawnSize) {
  Node* canvas = f.Add("Canvas");
  canvas->AddComponent<Canvas>();
  Node* preview = canvas->CreateChild("rawImage");
  auto* rect = preview->AddComponent<LayoutRect>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({0.1F, 0.1F});  // 40 x 30 at the window's bottom left, of 64 x 48
  auto* raw = preview->AddComponent<RawImage>();
  auto camera = std::make_shared<CameraTexture>("", 0, 0, service);
  raw->SetCameraTexture(camera);
  camera->Play();
  SdlRenderer renderer(*window, f.engine.GetScene(), f.engine.Time(), nullptr,
                       ScreenshotSchedule(std::vector<ScreenshotSchedule::Shot>{}));
  f.engine.SetRenderer(&renderer);
  f.Frames(1);
  EXPECT_EQ(At(5, 285), Colour(0));  // the left half on the left
  EXPECT_EQ(At(35, 285), Colour(2));
  EXPECT_NE(At(60, 285), Colour(2));  // nothing of it past its 40 pixels
  preview->SetLocalScale({-1, 1, 1});
  f.Frames(1);
  EXPECT_EQ(At(5, 285), Colour(3));  // picture 1 mirrored: its right half on the left
  EXPECT_EQ(At(35, 285), Colour(1));
  EXPECT_EQ(renderer.PixelTexturesMade(), 1U);
  f.engine.SetRenderer(nullptr);
}

TEST_F(CameraPreviewTest, NothingIsDrawnBeforeTheFirstPicture) {
  Node* canvas = f.Add("Canvas");
  canvas->AddComponent<Canvas>();
  Node* preview = canvas->CreateChild("rawImage");
  preview->AddComponent<LayoutRect>()->SetSize({400, 300});
  auto camera = std::make_shared<CameraTexture>("", 0, 0, service);  // not played
  preview->AddComponent<RawImage>()->SetCameraTexture(camera);
  SdlRenderer renderer(*window, f.engine.GetScene(), f.engine.Time(), nullptr,
                       ScreenshotSchedule(std::vector<ScreenshotSchedule::Shot>{}));
  f.engine.SetRenderer(&renderer);
  f.Frames(2);
  EXPECT_EQ(renderer.PixelTexturesMade(), 0U);
  f.engine.SetRenderer(nullptr);
}

// A picture wholly under the camera picture (the lock's full-window preview) is neither
// rasterised nor drawn; once the preview shrinks off it, it is drawn where it was.
TEST_F(CameraPreviewTest, APictureUnderTheWholeWindowPreviewWaitsUntilItShows) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("tobbel-preview-cover-" + std::to_string(getpid()));
  fs::create_directories(dir / "Pic");
  std::ofstream(dir / "Pic" / "white.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
      << R"(<rect width="100" height="100" fill="#ffffff"/></svg>)";
  const fs::path previousRoot = ResourceLoader::Shared().Root();
  ResourceLoader::Shared().SetRoot(dir);
  Node* sprite = f.Add("sprite");
  sprite->AddComponent<SpriteRenderer>()->SetSprite("Pic/white");
  Node* canvas = f.Add("Canvas");
  canvas->AddComponent<Canvas>();
  Node* preview = canvas->CreateChild("rawImage");
  auto* rect = preview->AddComponent<LayoutRect>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  auto camera = std::make_shared<CameraTexture>("", 0, 0, service);
  preview->AddComponent<RawImage>()->SetCameraTexture(camera);
  camera->Play();
  {
    SdlRenderer renderer(*window, f.engine.GetScene(), f.engine.Time(), nullptr,
                         ScreenshotSchedule(std::vector<ScreenshotSchedule::Shot>{}));
    f.engine.SetRenderer(&renderer);
    f.Frames(3);
    EXPECT_EQ(renderer.RasterCount(), 0U);
    EXPECT_NE(At(200, 150), 0xFFFFFFU);  // the camera's picture
    // The preview shrinks to the top left corner: the sprite (at the centre) shows.
    rect->SetAnchorMax({0.25F, 0.25F});
    f.Frames(2);
    EXPECT_EQ(renderer.RasterCount(), 1U);
    EXPECT_EQ(At(200, 150), 0xFFFFFFU);
    f.engine.SetRenderer(nullptr);
  }
  ResourceLoader::Shared().SetRoot(previousRoot);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tobbel
