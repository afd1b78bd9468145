// Runs the built tobbel executable with its window: on SDL's dummy drivers, on a virtual X
// display (Xvfb), and without any display. The window's road to a level played by scripted keys
// is in tests/road, which holds the game's own ports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PngPicture.h"
#include "XvfbServer.h"
#include "e2e/ChildProcess.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::PngPicture;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kTobbel = std::string(TOBBEL_BIN_DIR) + "/tobbel";

std::string Describe(const ChildProcess::Result& r) {
  return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) +
         (r.killedByGuard ? ", killed by the guard" : "") + "\nstderr:\n" + r.err;
}

// Each test runs in its own process (ctest), so the environment it sets reaches only its own
// children.
struct WindowProgram : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-window-" + std::to_string(getpid()));
  void SetUp() override {
    fs::create_directories(dir);
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_RENDER_DRIVER", "DISPLAY",
                             "WAYLAND_DISPLAY"}) {
      unsetenv(name);
    }
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::string Shot(const std::string& name) { return (dir / name).string(); }
  std::vector<std::string> Args(std::vector<std::string> more) {
    more.insert(more.begin(), {"--verbose", "--data-dir", (dir / "data").string()});
    return more;
  }
  // Starts Xvfb and points the children at it. Leak checking of sanitizer builds is off for
  // these runs: libX11, D-Bus and Mesa keep allocations at exit that are not the program's,
  // some in libraries already unloaded; the dummy-driver runs check the program's own.
  std::unique_ptr<test::XvfbServer> StartDisplay() {
    std::string error;
    auto xvfb = test::XvfbServer::Start(error);
    EXPECT_TRUE(xvfb) << error;
    if (!xvfb) return nullptr;
    setenv("DISPLAY", xvfb->Display().c_str(), 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
#if defined(__SANITIZE_THREAD__)
    // Mesa's GL rasteriser runs threads the thread sanitizer cannot see into: its locks read as
    // races. SDL's own software renderer draws the same pictures.
    setenv("SDL_RENDER_DRIVER", "software", 1);
#endif
    return xvfb;
  }
  static PngPicture Load(const std::string& file) {
    std::string error;
    std::optional<PngPicture> picture = PngPicture::Load(file, error);
    EXPECT_TRUE(picture) << file << ": " << error;
    return picture ? *picture : PngPicture();
  }
};

TEST_F(WindowProgram, RunsOnSdlsDummyVideoAndAudio) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string script = Write("keys.txt", "0.3 Escape\n");
  const auto r = ChildProcess::Run(
      kTobbel,
      Args({"--window", "800x600", "--input-script", script, "--quit-after", "1", "--screenshot-at",
            "0.1:" + Shot("start.png"), "--screenshot-at", "0.6:" + Shot("toast.png")}));
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("D window: 800x600, dummy video"));
  EXPECT_THAT(r.err, Not(HasSubstr("audio: none"))) << "the dummy audio device opens";
  EXPECT_THAT(r.err, HasSubstr("D Native ShowSystemTips: msg 再按一次返回退出"));
  EXPECT_THAT(r.err, HasSubstr("D quit: after"));
  EXPECT_THAT(r.err, HasSubstr("D render: "));
  EXPECT_THAT(r.err, Not(HasSubstr("not taken")));
  for (const char* name : {"start.png", "toast.png"}) {
    const PngPicture picture = Load(Shot(name));
    EXPECT_EQ(picture.Width(), 800) << name;
    EXPECT_EQ(picture.Height(), 600) << name;
  }
  // The toast's box and letters over the scene.
  EXPECT_GT(Load(Shot("toast.png")).ColourCount(), 10U);
}

TEST_F(WindowProgram, SoftwareRendererFillsTheWindowSizeAsked) {
  const auto xvfb = StartDisplay();
  ASSERT_TRUE(xvfb);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  const std::string script = Write("keys.txt", "0.1 Backspace\n");
  const auto r = ChildProcess::Run(
      kTobbel, Args({"--window", "1920x1080", "--input-script", script, "--quit-after", "0.5",
                     "--screenshot-at", "0.3:" + Shot("full.png")}));
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("D window: 1920x1080, x11 video, software renderer"));
  const PngPicture picture = Load(Shot("full.png"));
  EXPECT_EQ(picture.Width(), 1920);
  EXPECT_EQ(picture.Height(), 1080);
  EXPECT_GT(picture.ColourCount(), 10U);
}

TEST_F(WindowProgram, WithoutADisplayExitsOneSayingSo) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  const auto r = ChildProcess::Run(kTobbel, Args({"--quit-after", "0.1"}));
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("tobbel: cannot open the window: "));
  EXPECT_THAT(r.err, HasSubstr("--headless"));
  EXPECT_THAT(r.err, Not(HasSubstr("frame loop: running")));
}

TEST_F(WindowProgram, ScreenshotsNeedTheWindow) {
  const auto r = ChildProcess::Run(
      kTobbel, Args({"--headless", "--quit-after", "0.1", "--screenshot-at", "0.1:x.png"}));
  EXPECT_EQ(r.exitCode, 2) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("--screenshot-at needs the window"));
  EXPECT_FALSE(fs::exists("x.png"));
}

TEST_F(WindowProgram, BadScreenshotValuesAreUsageErrors) {
  for (const char* value : {"5", "5:", ":shot.png", "soon:shot.png", "-1:shot.png", "inf:a.png"}) {
    const auto r = ChildProcess::Run(kTobbel, Args({"--screenshot-at", value}));
    EXPECT_EQ(r.exitCode, 2) << value << "\n" << Describe(r);
    EXPECT_THAT(r.err, HasSubstr("--screenshot-at")) << value;
    EXPECT_THAT(r.err, HasSubstr("SECONDS:FILE")) << value;
  }
}

TEST_F(WindowProgram, ScreenshotAfterTheRunEndsIsReported) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto r = ChildProcess::Run(
      kTobbel, Args({"--quit-after", "0.2", "--screenshot-at", "5:" + Shot("late.png")}));
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("late.png not taken"));
  EXPECT_FALSE(fs::exists(Shot("late.png")));
}

}  // namespace
}  // namespace tobbel
