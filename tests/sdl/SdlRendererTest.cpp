// Draws scenes into a window of SDL's dummy video driver (no display needed) and checks the
// pixels of the saved frames.
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "PngPicture.h"
#include "platform/core/GameTime.h"
#include "platform/device/ToastOverlay.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Text.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlWindow.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using test::PngPicture;
using Rgb = PngPicture::Rgb;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kSky{140, 199, 242};  // the default camera's background

// 200 x 100: the left half red, the right half blue, so a mirror shows.
constexpr const char* kHalfSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect x="0" y="0" width="100" height="100" fill="#ff0000"/>)"
    R"(<rect x="100" y="0" width="100" height="100" fill="#0000ff"/></svg>)";

struct SdlRendererTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-sdl-render-" + std::to_string(getpid()));
  fs::path previousRoot = ResourceLoader::Shared().Root();
  test::EngineFixture f;
  ToastOverlay toast{f.engine.Time()};
  std::unique_ptr<SdlLibrary> library;
  std::unique_ptr<SdlWindow> window;
  int shots = 0;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    fs::create_directories(dir / "res" / "Pic");
    std::ofstream(dir / "res" / "Pic" / "half.svg") << kHalfSvg;
    ResourceLoader::Shared().SetRoot(dir / "res");
    std::string error;
    library = SdlLibrary::Start(error);
    ASSERT_TRUE(library) << error;
    window = SdlWindow::Open({1080, 1080, false}, error);
    ASSERT_TRUE(window) << error;
    // A 40 x 20 green PNG.
    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(green, (dir / "res" / "Pic" / "green.png").c_str()), 0);
    SDL_FreeSurface(green);
  }
  void TearDown() override {
    window.reset();
    library.reset();
    ResourceLoader::Shared().SetRoot(previousRoot);
    fs::remove_all(dir);
  }

  Node* Sprite(const std::string& path, Vector3 at, int order = 0) {
    Node* node = f.Add("sprite");
    node->SetLocalPosition(at);
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->SetSprite(path);
    sprite->SetSortingOrder(order);
    return node;
  }
  // Runs frames with a fresh renderer and returns the last one as saved.
  PngPicture Shoot(int frames = 1) {
    const fs::path file = dir / ("shot" + std::to_string(++shots) + ".png");
    // The engine's first frame is at time 0; each later one 1/60 s on.
    const GameTime& time = f.engine.Time();
    const int steps = time.FrameCount() == 0 ? frames - 1 : frames;
    const double at = time.Time() + (steps / 60.0) - (1.0 / 120.0);
    SdlRenderer renderer(*window, f.engine.GetScene(), f.engine.Time(), &toast,
                         ScreenshotSchedule({{at, file}}));
    f.engine.SetRenderer(&renderer);
    f.Frames(frames);
    f.engine.SetRenderer(nullptr);
    std::string error;
    std::optional<PngPicture> picture = PngPicture::Load(file, error);
    EXPECT_TRUE(picture) << error;
    return picture ? *picture : PngPicture();
  }
};

TEST_F(SdlRendererTest, SvgSpriteAtItsWorldPlaceAndMirrored) {
  Node* node = Sprite("Pic/half", {1, -1, 0});
  PngPicture plain = Shoot();
  ASSERT_EQ(plain.Width(), 1080);
  ASSERT_EQ(plain.Height(), 1080);
  // At 1080 pixels high a world unit is 100 pixels: centred at (640, 640), 200 x 100.
  EXPECT_TRUE(Near(plain.At(590, 640), kRed, 8)) << ToString(plain.At(590, 640));
  EXPECT_TRUE(Near(plain.At(690, 640), kBlue, 8)) << ToString(plain.At(690, 640));
  EXPECT_TRUE(Near(plain.At(640, 700), kSky, 2)) << ToString(plain.At(640, 700));
  EXPECT_TRUE(Near(plain.At(520, 640), kSky, 2)) << ToString(plain.At(520, 640));
  EXPECT_TRUE(Near(plain.At(560, 600), kRed, 8)) << ToString(plain.At(560, 600));

  node->SetLocalScale({-1, 1, 1});
  PngPicture mirrored = Shoot();
  EXPECT_TRUE(Near(mirrored.At(590, 640), kBlue, 8)) << ToString(mirrored.At(590, 640));
  EXPECT_TRUE(Near(mirrored.At(690, 640), kRed, 8)) << ToString(mirrored.At(690, 640));
}

TEST_F(SdlRendererTest, HigherSortingOrderDrawnOver) {
  Sprite("Pic/half", {0, 0, 0}, 2);
  Node* cover = Sprite("Pic/green", {0, 0, 0}, 1);
  cover->SetLocalScale({10, 10, 1});  // 400 x 200 pixels, under the half picture
  PngPicture picture = Shoot();
  EXPECT_TRUE(Near(picture.At(500, 540), kRed, 8)) << ToString(picture.At(500, 540));
  EXPECT_TRUE(Near(picture.At(540, 620), kGreen, 8)) << ToString(picture.At(540, 620));
  cover->GetComponent<SpriteRenderer>()->SetSortingOrder(3);
  PngPicture covered = Shoot();
  EXPECT_TRUE(Near(covered.At(500, 540), kGreen, 8)) << ToString(covered.At(500, 540));
}

TEST_F(SdlRendererTest, CameraMovesTheViewAndTintsTheSky) {
  Node* camera = f.Add("Main Camera");
  camera->SetLocalPosition({0, 2, -10});
  camera->AddComponent<Camera>()->SetBackgroundColor({0, 0, 0, 1});
  Sprite("Pic/green", {0, 2, 0})->SetLocalScale({2.5F, 5, 1});  // 100 x 100 px
  PngPicture picture = Shoot();
  EXPECT_TRUE(Near(picture.At(540, 540), kGreen, 8)) << ToString(picture.At(540, 540));
  EXPECT_TRUE(Near(picture.At(540, 600), {0, 0, 0}, 2)) << ToString(picture.At(540, 600));
}

TEST_F(SdlRendererTest, CanvasImageAndTextOverTheWorld) {
  Sprite("Pic/half", {-4.4F, 4.9F, 0}, 100);  // in the top-left corner of the world view
  Node* canvas = f.Add("Canvas");
  canvas->AddComponent<Canvas>();
  Node* corner = canvas->CreateChild("corner");
  auto* rect = corner->AddComponent<LayoutRect>();
  rect->SetAnchorMin({0, 1});
  rect->SetAnchorMax({0, 1});
  rect->SetPivot({0, 1});
  rect->SetSize({480, 270});  // a quarter of the reference, 270 x 152 pixels in the window
  corner->AddComponent<Image>()->SetSprite("Pic/green");
  Node* label = canvas->CreateChild("label");
  label->AddComponent<LayoutRect>()->SetSize({800, 200});
  auto* text = label->AddComponent<Text>();
  text->SetValue("再按一次 Back");
  text->SetFontSize(80);
  PngPicture picture = Shoot();
  EXPECT_TRUE(Near(picture.At(10, 10), kGreen, 8)) << ToString(picture.At(10, 10));
  EXPECT_TRUE(Near(picture.At(260, 140), kGreen, 8)) << ToString(picture.At(260, 140));
  EXPECT_TRUE(Near(picture.At(290, 10), kSky, 2)) << ToString(picture.At(290, 10));
  // The text: white letters with dark outlines around the centre.
  EXPECT_GT(picture.CountNear({255, 255, 255}, 10, 290, 480, 790, 600), 200);
  EXPECT_GT(picture.CountNear({30, 30, 40}, 20, 290, 480, 790, 600), 200);
  EXPECT_EQ(picture.CountNear({255, 255, 255}, 10, 0, 700, 1080, 1080), 0);
}

TEST_F(SdlRendererTest, ALeftAlignedTextStartsAtItsRectsLeftEdge) {
  Node* canvas = f.Add("Canvas");
  canvas->AddComponent<Canvas>();
  Node* label = canvas->CreateChild("log");
  // 1000 units wide on a 1080-pixel window: 562 pixels, its left edge at 259.
  label->AddComponent<LayoutRect>()->SetSize({1000, 200});
  auto* text = label->AddComponent<Text>();
  text->SetValue("Back");
  text->SetFontSize(80);
  const int y0 = 500;
  const int y1 = 580;
  PngPicture centred = Shoot();
  EXPECT_EQ(centred.CountNear({255, 255, 255}, 10, 250, y0, 400, y1), 0);
  EXPECT_GT(centred.CountNear({255, 255, 255}, 10, 470, y0, 610, y1), 100);
  text->SetAlign(Text::Alignment::Left);
  PngPicture left = Shoot();
  EXPECT_GT(left.CountNear({255, 255, 255}, 10, 250, y0, 400, y1), 100);
  EXPECT_EQ(left.CountNear({255, 255, 255}, 10, 470, y0, 610, y1), 0);
}

TEST_F(SdlRendererTest, ToastOnTopNearTheBottom) {
  Sprite("Pic/green", {0, -4.4F, 0})->SetLocalScale({27, 10, 1});  // 1080 x 200 at y 880..1080
  toast.Show("再按一次返回退出");
  PngPicture picture = Shoot();
  const int toastY = static_cast<int>(1080 * DrawListBuilder::kToastHeightFraction);
  EXPECT_GT(picture.CountNear({255, 255, 255}, 10, 340, toastY - 30, 740, toastY + 30), 200);
  EXPECT_TRUE(Near(picture.At(540, 1070), kGreen, 8));
}

TEST_F(SdlRendererTest, MissingPictureDrawsNothingAndIsReportedOnce) {
  test::LogCapture log;
  Sprite("Pic/none", {0, 0, 0});
  PngPicture picture = Shoot(5);
  EXPECT_EQ(picture.ColourCount(), 1U);
  std::size_t reports = 0;
  for (const std::string& line : log.errors)
    reports += line.find("Pic/none") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reports, 1U);
}

TEST_F(SdlRendererTest, SvgRastersFollowTheDrawnSize) {
  PictureCache cache(window->Renderer());
  // The size an SVG declares is read, not rasterised: no raster until it is drawn.
  ASSERT_EQ(cache.NaturalSize("Pic/half").value().width, 200);
  EXPECT_EQ(cache.RasterCount(), 0U);
  EXPECT_NE(cache.Texture("Pic/half", 200, 100).texture, nullptr);
  EXPECT_EQ(cache.RasterCount(), 1U);
  // Smaller sizes are first served by a raster it has, up to twice their size.
  EXPECT_EQ(cache.Texture("Pic/half", 160, 80).width, 200);
  EXPECT_EQ(cache.Texture("Pic/half", 165, 82).width, 200);
  EXPECT_EQ(cache.RasterCount(), 1U);
  // Drawn at the same size frame after frame, it gets its own raster, and the step that stood
  // in goes.
  for (int frame = 1; frame < PictureCache::kSteadyFrames; ++frame) {
    cache.EndFrame();
    EXPECT_NE(cache.Texture("Pic/half", 160, 80).texture, nullptr);
  }
  EXPECT_EQ(cache.Texture("Pic/half", 160, 80).width, 160);
  EXPECT_EQ(cache.RasterCount(), 1U);
  // A size growing every frame (a tween) gets quarter-octave steps only: 1.5 to 1.55 times the
  // natural size all within the step of 1.68 (336 x 168).
  for (int frame = 0; frame < 10; ++frame) {
    cache.EndFrame();
    const auto drawn = cache.Texture("Pic/half", 300.0F + static_cast<float>(frame), 150);
    EXPECT_EQ(drawn.width, 336);
    EXPECT_EQ(drawn.height, 168);
  }
  EXPECT_EQ(cache.RasterCount(), 2U);
  // Stretched on one side only, the other side keeps its own scale: 400 x 100, not 400 x 200.
  const PictureCache::Drawable wide = cache.Texture("Pic/half", 400, 100);
  EXPECT_EQ(wide.width, 400);
  EXPECT_EQ(wide.height, 100);
  // A PNG has only its own size.
  EXPECT_NE(cache.Texture("Pic/green", 400, 200).texture, nullptr);
  EXPECT_EQ(cache.RasterCount(), 4U);
  // A large raster (above kLargePixels) drawn steadily, then no more.
  for (int frame = 0; frame < PictureCache::kSteadyFrames; ++frame) {
    cache.EndFrame();
    EXPECT_NE(cache.Texture("Pic/half", 1000, 500).texture, nullptr);
  }
  EXPECT_EQ(cache.Texture("Pic/half", 1000, 500).width, 1000);
  // Steps that stood in and large rasters go once not drawn for a while; the steady size and
  // the PNG stay.
  for (std::uint64_t i = 0; i <= PictureCache::kStandInKeepFrames + 60; ++i) {
    cache.EndFrame();
    EXPECT_NE(cache.Texture("Pic/half", 160, 80).texture, nullptr);
    EXPECT_NE(cache.Texture("Pic/green", 400, 200).texture, nullptr);
  }
  EXPECT_EQ(cache.RasterCount(), 2U);
  for (std::uint64_t i = 0; i <= PictureCache::kKeepFrames + 60; ++i)
    cache.EndFrame();
  EXPECT_EQ(cache.RasterCount(), 0U);
  EXPECT_EQ(cache.NaturalSize("Pic/half").value().height, 100);
  // Drawn again after that, both kinds come back.
  EXPECT_NE(cache.Texture("Pic/green", 40, 20).texture, nullptr);
  EXPECT_NE(cache.Texture("Pic/half", 200, 100).texture, nullptr);
}

TEST_F(SdlRendererTest, ALargePictureComesInTilesOfWhatIsShown) {
  using Area = PictureCache::Area;
  const auto made = [](const PictureCache::Drawable& drawable) {
    std::size_t count = 0;
    for (const PictureCache::Tile& tile : *drawable.tiles)
      count += tile.made ? 1 : 0;
    return count;
  };
  {
    // 2000 x 1000 in tiles of 256: 8 x 4. Its top left 600 x 300 on the window: 3 x 2 tiles.
    PictureCache cache(window->Renderer());
    const PictureCache::Drawable drawable =
        cache.Texture("Pic/half", 2000, 1000, Area{0, 0, 600, 300});
    EXPECT_EQ(drawable.texture, nullptr);
    ASSERT_NE(drawable.tiles, nullptr);
    EXPECT_EQ(drawable.tiles->size(), 32U);
    EXPECT_EQ(drawable.columns, 8);
    EXPECT_EQ(made(drawable), 6U);
    EXPECT_FALSE((*drawable.tiles)[3].made);  // the fourth column is off the window
    EXPECT_TRUE(drawable.opaque);
    EXPECT_EQ(drawable.inner.width, 600);
    EXPECT_EQ(drawable.inner.height, 300);
    // Drawn whole (turned, say), the same size is a raster of its own.
    EXPECT_NE(cache.Texture("Pic/half", 2000, 1000).texture, nullptr);
    EXPECT_EQ(cache.RasterCount(), 2U);
  }
  {
    // Under a camera picture the tiles wait, but for a few a frame made ahead.
    PictureCache cache(window->Renderer());
    const PictureCache::Drawable drawable =
        cache.Texture("Pic/half", 2000, 1000, Area{0, 0, 1000, 500}, {Area{-10, -10, 1100, 600}});
    EXPECT_EQ(made(drawable), static_cast<std::size_t>(PictureCache::kTilesAheadPerFrame));
    EXPECT_FALSE(drawable.opaque);
  }
  {
    // More tiles than a frame makes: the small preview stands in until the last is there.
    PictureCache cache(window->Renderer());
    PictureCache::Drawable drawable = cache.Texture("Pic/half", 2000, 1000, Area{0, 0, 2000, 1000});
    EXPECT_EQ(made(drawable), static_cast<std::size_t>(PictureCache::kTilesPerFrame));
    EXPECT_NE(drawable.preview, nullptr);
    // The tiles that came in a frame are told, to be drawn again where the preview was.
    ASSERT_NE(drawable.fresh, nullptr);
    EXPECT_EQ(drawable.fresh->size(), static_cast<std::size_t>(PictureCache::kTilesPerFrame));
    std::size_t told = drawable.fresh->size();
    for (int frame = 0; frame < 10; ++frame) {
      cache.EndFrame();
      drawable = cache.Texture("Pic/half", 2000, 1000, Area{0, 0, 2000, 1000});
      if (drawable.fresh != nullptr) told += drawable.fresh->size();
    }
    EXPECT_EQ(made(drawable), 32U);
    EXPECT_EQ(told, 32U);
    EXPECT_EQ(drawable.preview, nullptr);
    EXPECT_EQ(drawable.fresh, nullptr);
  }
}

TEST_F(SdlRendererTest, ALargePictureDrawnInTilesLooksAsOneRaster) {
  // 2000 x 1000 about the window's centre: red to x 540, blue after, from y 40 to 1040.
  Sprite("Pic/half", {0, 0, 0})->SetLocalScale({10, 10, 1});
  for (const int frames : {1, 8}) {  // the first from the preview, then from the tiles
    SCOPED_TRACE(frames);
    const PngPicture picture = Shoot(frames);
    EXPECT_TRUE(Near(picture.At(100, 540), kRed, 8)) << ToString(picture.At(100, 540));
    EXPECT_TRUE(Near(picture.At(530, 300), kRed, 8)) << ToString(picture.At(530, 300));
    EXPECT_TRUE(Near(picture.At(550, 900), kBlue, 8)) << ToString(picture.At(550, 900));
    EXPECT_TRUE(Near(picture.At(1070, 1030), kBlue, 8)) << ToString(picture.At(1070, 1030));
    EXPECT_TRUE(Near(picture.At(540, 20), kSky, 2)) << ToString(picture.At(540, 20));
    EXPECT_TRUE(Near(picture.At(300, 1060), kSky, 2)) << ToString(picture.At(300, 1060));
  }
}

TEST_F(SdlRendererTest, PicturesWithoutSeeThroughPixelsAreOpaque) {
  std::ofstream(dir / "res" / "Pic" / "dot.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)"
      << R"(<circle cx="20" cy="20" r="15" fill="#ff0000"/></svg>)";
  PictureCache cache(window->Renderer());
  EXPECT_TRUE(cache.Texture("Pic/half", 200, 100).opaque);
  EXPECT_TRUE(cache.Texture("Pic/green", 40, 20).opaque);
  EXPECT_FALSE(cache.Texture("Pic/dot", 40, 40).opaque);
  EXPECT_EQ(cache.Texture("Pic/none", 40, 40).texture, nullptr);
}

TEST_F(SdlRendererTest, BandsOfClearOpaqueAndMixedRowsDrawRight) {
  // 100 x 100: rows 0-29 clear, 30-59 a red bar over half the width, 60-99 solid blue.
  std::ofstream(dir / "res" / "Pic" / "bands.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
      << R"(<rect x="0" y="30" width="50" height="30" fill="#ff0000"/>)"
      << R"(<rect x="0" y="60" width="100" height="40" fill="#0000ff"/></svg>)";
  Sprite("Pic/green", {0, 0, 0})->SetLocalScale({10, 10, 1});  // 400 x 200 green under it
  Sprite("Pic/bands", {0, 0, 0}, 1);
  const PngPicture picture = Shoot(PictureCache::kSteadyFrames + 1);
  // The picture spans x 490..590, y 490..590.
  EXPECT_TRUE(Near(picture.At(540, 500), kGreen, 8)) << ToString(picture.At(540, 500));
  EXPECT_TRUE(Near(picture.At(510, 535), kRed, 8)) << ToString(picture.At(510, 535));
  EXPECT_TRUE(Near(picture.At(570, 535), kGreen, 8)) << ToString(picture.At(570, 535));
  EXPECT_TRUE(Near(picture.At(570, 575), kBlue, 8)) << ToString(picture.At(570, 575));
  PictureCache cache(window->Renderer());
  const PictureCache::Drawable drawable = cache.Texture("Pic/bands", 100, 100);
  ASSERT_NE(drawable.bands, nullptr);
  ASSERT_EQ(drawable.bands->size(), 3U);
  EXPECT_EQ((*drawable.bands)[0].kind, PictureCache::Band::Kind::Clear);
  EXPECT_EQ((*drawable.bands)[1].kind, PictureCache::Band::Kind::Mixed);
  EXPECT_EQ((*drawable.bands)[2].kind, PictureCache::Band::Kind::Opaque);
  EXPECT_EQ((*drawable.bands)[2].top, 60);
  EXPECT_EQ((*drawable.bands)[2].bottom, 100);
}

TEST_F(SdlRendererTest, FadedOpaquePictureStillBlends) {
  Node* cover = Sprite("Pic/green", {0, 0, 0});
  cover->SetLocalScale({10, 10, 1});
  cover->GetComponent<SpriteRenderer>()->SetColor({1, 1, 1, 0.5F});
  const Rgb mixed = Shoot().At(540, 540);
  EXPECT_TRUE(Near(mixed, {70, 227, 121}, 6)) << ToString(mixed);  // half green, half sky
}

// A frame like the last is neither drawn nor presented; a moved picture redraws the places it
// left and took, and the window then shows what a whole frame of the scene shows.
TEST_F(SdlRendererTest, AStillFrameIsNotDrawnAgainAndAMoveRedrawsOnlyItsPlaces) {
  Node* moving = Sprite("Pic/half", {-2, 0, 0}, 1);
  Sprite("Pic/green", {-1.5F, 0.2F, 0}, 2);  // over the moving one, where it goes
  f.Add("label")->AddComponent<Text>()->SetValue("12:34");
  const fs::path file = dir / "moved.png";
  {
    SdlRenderer renderer(*window, f.engine.GetScene(), f.engine.Time(), &toast, {});
    f.engine.SetRenderer(&renderer);
    f.Frames(10);  // the pictures' rasters settle
    const SdlRenderer::Presents settled = renderer.PresentCounts();
    EXPECT_EQ(settled.whole, 1U);
    f.Frames(5);
    EXPECT_EQ(renderer.PresentCounts().unchanged, settled.unchanged + 5);
    EXPECT_EQ(renderer.PresentCounts().damaged, settled.damaged);

    moving->SetLocalPosition({-1.2F, 0.3F, 0});
    renderer.ScreenshotNextFrame(file);
    f.Frames(1);
    EXPECT_EQ(renderer.PresentCounts().damaged, settled.damaged + 1);
    EXPECT_EQ(renderer.PresentCounts().whole, 1U);
    f.engine.SetRenderer(nullptr);
  }
  std::string error;
  const std::optional<PngPicture> byDamage = PngPicture::Load(file, error);
  ASSERT_TRUE(byDamage) << error;
  const PngPicture whole = Shoot(10);  // a fresh renderer's frames: the first one whole
  ASSERT_EQ(whole.Width(), byDamage->Width());
  int differing = 0;
  for (int y = 0; y < whole.Height(); ++y) {
    for (int x = 0; x < whole.Width(); ++x)
      differing += whole.At(x, y) == byDamage->At(x, y) ? 0 : 1;
  }
  EXPECT_EQ(differing, 0);
  // The moved picture is there and not where it was.
  EXPECT_TRUE(Near(byDamage->At(470, 510), kBlue, 8)) << ToString(byDamage->At(470, 510));
  EXPECT_TRUE(Near(byDamage->At(260, 540), kSky, 2)) << ToString(byDamage->At(260, 540));
}

TEST_F(SdlRendererTest, ATextLosingItsOutlineIsDrawnAgain) {
  Node* canvas = f.Add("Canvas");
  canvas->AddComponent<Canvas>();
  Node* node = canvas->CreateChild("label");
  node->AddComponent<LayoutRect>()->SetSize({800, 200});
  Text* label = node->AddComponent<Text>();
  label->SetValue("12:34");
  SdlRenderer renderer(*window, f.engine.GetScene(), f.engine.Time(), &toast, {});
  f.engine.SetRenderer(&renderer);
  f.Frames(3);
  const SdlRenderer::Presents settled = renderer.PresentCounts();
  label->SetOutline(false);
  f.Frames(1);
  EXPECT_EQ(renderer.PresentCounts().damaged + renderer.PresentCounts().whole,
            settled.damaged + settled.whole + 1);
  f.engine.SetRenderer(nullptr);
}

TEST(PictureCache, RasterScaleNeverBelowTheDrawnScaleNorAQuarterOctaveAbove) {
  for (const float scale : {0.1F, 0.5F, 0.6F, 0.8F, 1.0F, 1.01F, 1.2F, 2.0F, 3.3F}) {
    const float raster = PictureCache::RasterScale(scale);
    EXPECT_GE(raster, scale * 0.9999F) << scale;
    EXPECT_LT(raster, scale * 1.1893F) << scale;
  }
  EXPECT_FLOAT_EQ(PictureCache::RasterScale(1.0F), 1.0F);
  EXPECT_FLOAT_EQ(PictureCache::RasterScale(0.5F), 0.5F);
  EXPECT_FLOAT_EQ(PictureCache::RasterScale(0.0F), 1.0F);
}

}  // namespace
}  // namespace tobbel

namespace tobbel {
namespace {

// Case 5 of the hostile inputs: a picture declaring a huge size, or a file above the limit, is
// refused (logged once) before the picture library rasterises it; the frame goes on.
TEST_F(SdlRendererTest, HugeOrOversizedPicturesAreRefusedBeforeRasterising) {
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  const std::string box = R"(<rect width="10" height="10" fill="#00ff00"/></svg>)";
  const Case cases[] = {
      {"Pic/wide", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30000" height="24000">)" + box,
       "declared 30000x24000, above 4096"},
      {"Pic/inches", R"(<svg xmlns="http://www.w3.org/2000/svg" width="50in" height="1in">)" + box,
       "declared 4800x96, above 4096"},
      {"Pic/viewbox", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20000 10">)" + box,
       "declared 20000x10, above 4096"},
      {"Pic/fat",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)" +
           std::string(PictureCache::kMaxFileBytes, ' ') + box,
       "above the limit of"},
  };
  PictureCache cache(window->Renderer());
  for (const Case& c : cases) {
    std::ofstream(dir / "res" / (std::string(c.name) + ".svg")) << c.text;
    test::LogCapture log;
    EXPECT_FALSE(cache.NaturalSize(c.name).has_value()) << c.name;
    EXPECT_EQ(cache.Texture(c.name, 100, 100).texture, nullptr) << c.name;
    ASSERT_EQ(log.errors.size(), 1U) << c.name;
    EXPECT_NE(log.errors[0].find(c.says), std::string::npos) << log.errors[0];
  }
  EXPECT_NE(cache.Texture("Pic/half", 200, 100).texture, nullptr) << "the others still draw";
}

}  // namespace
}  // namespace tobbel
