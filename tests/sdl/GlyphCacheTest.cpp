// Texts drawn from cached glyphs against the same texts as whole textures, on SDL's dummy video
// driver (no display needed).
#include "platform/sdl/GlyphCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/scene/Canvas.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Text.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/FontFile.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TextCache.h"
#include "support/EngineFixture.h"

namespace tobbel {
namespace {

// Side of the square window; Read's buffer and row length depend on it.
constexpr int kSize = 400;

// Starts SDL and a window for each test. A failed ASSERT in SetUp keeps the test's body from
// running, so the tests may use the window and the font without checking them.
struct GlyphCacheTest : ::testing::Test {
  std::unique_ptr<SdlLibrary> library;
  std::unique_ptr<SdlWindow> window;

  void SetUp() override {
    // Must come before the library starts, since SDL chooses its video driver then.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    library = SdlLibrary::Start(error);
    ASSERT_TRUE(library) << error;
    window = SdlWindow::Open({kSize, kSize, false}, error);
    ASSERT_TRUE(window) << error;
    ASSERT_TRUE(FontFile::Find()) << "no font (fonts-wqy-microhei)";
  }
  void TearDown() override {
    // The reverse of SetUp: the window and its renderer need SDL still running when they are
    // destroyed.
    window.reset();
    library.reset();
  }

  // Reads back what has been drawn since Clear; nothing is presented in between, as a present may
  // leave the back buffer undefined.
  std::vector<std::uint32_t> Read() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSize) * kSize);
    SDL_RenderReadPixels(window->Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                         kSize * 4);
    return pixels;
  }
  void Clear() {
    // No channel of this background reaches 245, so nearly white letter pixels can be told from
    // it.
    SDL_SetRenderDrawColor(window->Renderer(), 90, 140, 200, 255);
    SDL_RenderClear(window->Renderer());
  }
};

// In ARGB8888 shift 16 is red, 8 green and 0 blue. The result is signed, so that a difference of
// two channels can go below zero.
int Channel(std::uint32_t pixel, int shift) {
  return static_cast<int>((pixel >> shift) & 0xFFU);
}

// Draws a text both ways at the same place on the same background and compares the two read-backs
// by their largest channel difference.
TEST_F(GlyphCacheTest, NumbersLookAsTheirWholeTextures) {
  FontCache fonts(*FontFile::Find());
  TextCache texts(window->Renderer(), fonts);
  GlyphCache glyphs(window->Renderer(), fonts);
  struct Case {
    const char* text;
    int pixels;
  };
  const Case cases[] = {{"00:12:34", 56}, {"01:59:99", 40}, {"3 + 4 = 7", 72}, {"-12.5%", 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextCache::Rendered* whole = texts.Get(c.text, c.pixels, 0);
    ASSERT_NE(whole, nullptr);
    const GlyphCache::Run* run = glyphs.Layout(c.text, c.pixels);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->width, whole->width);
    EXPECT_EQ(run->height, whole->height);
    Clear();
    const SDL_FRect at = {20.0F, 30.0F, static_cast<float>(whole->width),
                          static_cast<float>(whole->height)};
    SDL_RenderCopyF(window->Renderer(), whole->texture, nullptr, &at);
    const std::vector<std::uint32_t> expected = Read();
    Clear();
    // White leaves the glyphs untinted, like the whole texture copied above.
    glyphs.Draw(*run, 20.0F, 30.0F, {1, 1, 1, 1});
    const std::vector<std::uint32_t> drawn = Read();
    int worst = 0;
    int differing = 0;
    int letters = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      int most = 0;
      for (const int shift : {0, 8, 16})
        most = std::max(most, std::abs(Channel(drawn[i], shift) - Channel(expected[i], shift)));
      worst = std::max(worst, most);
      // Differences of up to 2 levels pass as rounding in the blending.
      if (most > 2) ++differing;
      if (Channel(expected[i], 0) > 245 && Channel(expected[i], 16) > 245) ++letters;
    }
    // Guards against two empty pictures, which would agree perfectly.
    EXPECT_GT(letters, 50);
    // The same letters in the same places; only where two glyphs' outlines meet do a few
    // pixels blend a little differently.
    EXPECT_LE(worst, 16);
    // One differing pixel for 50 solid ones: 1000 letter pixels allow 20.
    EXPECT_LE(differing, letters / 50);
  }
}

// The play timer changes every frame: it is drawn without one texture made for it.
TEST_F(GlyphCacheTest, ATimerTickingEveryFrameMakesNoTextTextures) {
  test::EngineFixture f;
  Node* canvas = f.Add("Canvas");
  canvas->AddComponent<Canvas>();
  Node* label = canvas->CreateChild("txtTime");
  label->AddComponent<LayoutRect>()->SetSize({600, 120});
  auto* timer = label->AddComponent<Text>();
  timer->SetFontSize(60);
  Node* title = canvas->CreateChild("title");
  auto* words = title->AddComponent<Text>();
  // A text with letters gets a whole texture, unlike the timer. It is the one entry expected
  // below, which also shows that the frames were really drawn.
  words->SetValue("Rate: 30");
  words->SetFontSize(40);
  SdlRenderer renderer(*window, f.engine.GetScene(), f.engine.Time(), nullptr,
                       ScreenshotSchedule(std::vector<ScreenshotSchedule::Shot>{}));
  f.engine.SetRenderer(&renderer);
  for (int i = 0; i < 120; ++i) {
    char text[16];
    // Counts up at 60 frames a second, from 00:00:00 to 00:01:98. The hundredths grow by 1 or 2 a
    // frame, so the 120 texts are all different.
    std::snprintf(text, sizeof text, "00:%02d:%02d", i / 60, (i * 100 / 60) % 100);
    timer->SetValue(text);
    f.Frames(1);
  }
  // The renderer is destroyed before the fixture, which was declared earlier; the engine must not
  // keep a pointer to it.
  f.engine.SetRenderer(nullptr);
  EXPECT_EQ(renderer.Texts().Size(), 1U);  // the words only
}

}  // namespace
}  // namespace tobbel
