// The built program in its window on a virtual X display (Xvfb), the whole road walked with the
// stand-in recognition service and the synthetic camera, and the first level then played by
// scripted keys (the keyboard's arrows and WASD stand in for the body's moves).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ChildProcess.h"
#include "PngPicture.h"
#include "XvfbServer.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::PngPicture;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kTobbel = std::string(TOBBEL_BIN_DIR) + "/tobbel";
const std::string kRecognizer = std::string(TOBBEL_BIN_DIR) + "/tobbel-recognizer";

// The road with a consent given at 0.5 s and the stand-in locking at its first lock frame puts
// the first level's start between 10 and 11 s of game time; the script allows up to 13 s. A
// machine so loaded that the road takes longer (a sanitizer build beside other tests) gets the
// road again with twice and four times the time; later still fails.
constexpr double kLevelStartTries[] = {13.0, 26.0, 52.0};
// Where the first level puts things: the hero starts on the ground at the world's origin, the
// first row of platforms stands kPlatformHeight above it, a side step is kGap; after the
// opening flight (kOpeningSeconds) the camera rests kCameraHeight above the ground.
constexpr double kOpeningSeconds = 6.0;
constexpr float kCameraHeight = 4.0F;
constexpr float kPlatformHeight = 2.2F;
constexpr float kGap = 3.0F;
constexpr PngPicture::Rgb kHeroShirt{0xFF, 0x7A, 0x00};
constexpr PngPicture::Rgb kGrass{0x4C, 0xC8, 0x3C};

// Window pixels of a world point in the default 1280 x 720 window, the camera at rest.
int ScreenX(float x) {
  return static_cast<int>(640.0F + (x * 720.0F / 10.8F));
}
int ScreenY(float y) {
  return static_cast<int>(360.0F - ((y - kCameraHeight) * 720.0F / 10.8F));
}
// Hero-coloured pixels in the hero's box standing at world x.
int HeroPixels(const PngPicture& picture, float x) {
  return picture.CountNear(kHeroShirt, 24, ScreenX(x - 0.6F), ScreenY(1.4F), ScreenX(x + 0.6F),
                           ScreenY(0.0F));
}

std::string Describe(const ChildProcess::Result& r) {
  return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) +
         (r.killedByGuard ? ", killed by the guard" : "") + "\nstderr:\n" + r.err;
}

struct WindowRoad : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-window-road-" + std::to_string(getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_RENDER_DRIVER", "DISPLAY",
                             "WAYLAND_DISPLAY"}) {
      unsetenv(name);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Shot(const std::string& name) const { return (dir / name).string(); }
  static std::string At(double seconds) { return std::to_string(seconds); }
  // The game on the road, its keys due as though the level started by `latest` s of game time.
  ChildProcess::Result RunRoad(double latest) const {
    const double landed = latest + kOpeningSeconds;
    const std::string script = (dir / "keys.txt").string();
    std::ofstream(script) << "0.5 Return\n"
                          << At(latest + 1.0) << " Up\n"
                          << At(latest + 2.0) << " W\n"
                          << At(landed + 0.6) << " Right\n"
                          << At(landed + 2.0) << " Escape\n";
    fs::remove_all(dir / "data");
    return ChildProcess::Run(kTobbel,
                             {"--verbose",
                              "--data-dir",
                              (dir / "data").string(),
                              "--fallback-recognition",
                              "127.0.0.2",
                              "--camera",
                              "synthetic",
                              "--input-script",
                              script,
                              "--quit-after",
                              At(landed + 2.8),
                              "--screenshot-at",
                              "0.3:" + Shot("consent.png"),
                              "--screenshot-at",
                              At(latest) + ":" + Shot("due.png"),
                              "--screenshot-at",
                              At(landed + 0.5) + ":" + Shot("landed.png"),
                              "--screenshot-at",
                              At(landed + 1.5) + ":" + Shot("right.png"),
                              "--screenshot-at",
                              At(landed + 2.5) + ":" + Shot("toast.png")},
                             std::chrono::seconds(60 + static_cast<int>(3.0 * latest)));
  }
  static PngPicture Load(const std::string& file) {
    std::string error;
    std::optional<PngPicture> picture = PngPicture::Load(file, error);
    EXPECT_TRUE(picture) << file << ": " << error;
    return picture ? *picture : PngPicture();
  }
};

TEST_F(WindowRoad, TheRoadLeadsToTheLevelWhereScriptedKeysMoveTheHero) {
  std::string error;
  const auto xvfb = test::XvfbServer::Start(error);
  ASSERT_TRUE(xvfb) << error;
  setenv("DISPLAY", xvfb->Display().c_str(), 1);
  const char* asan = std::getenv("ASAN_OPTIONS");
  // libX11, D-Bus and Mesa keep allocations at exit that are not the program's.
  setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
#if defined(__SANITIZE_THREAD__)
  // Mesa's GL rasteriser runs threads the thread sanitizer cannot see into.
  setenv("SDL_RENDER_DRIVER", "software", 1);
#endif
  // A loopback address of its own, so that other tests' games never reach this stand-in.
  ChildProcess service(kRecognizer, {"--listen", "127.0.0.2", "--lock-after", "0"});
  ASSERT_TRUE(service.WaitForStderr("listening"));

  // Consent, then moves during the opening flight that go nowhere, one step right once it has
  // landed, and a back press (its toast).
  double latest = 0.0;
  ChildProcess::Result r;
  for (const double tryLatest : kLevelStartTries) {
    latest = tryLatest;
    r = RunRoad(latest);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    const std::size_t started = r.err.find("level start: 000001");
    ASSERT_NE(started, std::string::npos) << Describe(r);
    if (started < r.err.find("screenshot: " + Shot("due.png"))) break;
    latest = 0.0;
  }
  service.Signal(SIGTERM);
  (void)service.Wait();
  ASSERT_GT(latest, 0.0) << "the first level started after " << kLevelStartTries[2]
                         << " s of game time even on the last try: " << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("D window: 1280x720, x11 video"));
  EXPECT_THAT(r.err, Not(HasSubstr("not taken")));
  for (const char* name : {"consent.png", "landed.png", "right.png", "toast.png"}) {
    const PngPicture picture = Load(Shot(name));
    EXPECT_EQ(picture.Width(), 1280) << name;
    EXPECT_EQ(picture.Height(), 720) << name;
    EXPECT_GT(picture.ColourCount(), 10U) << name << " is one colour";
  }

  const PngPicture onGround = Load(Shot("landed.png"));
  EXPECT_GT(HeroPixels(onGround, 0.0F), 30) << "the hero in the middle of the ground";
  EXPECT_EQ(HeroPixels(onGround, kGap), 0);
  // The first row of platforms: their grass tops somewhere across the window.
  EXPECT_GT(onGround.CountNear(kGrass, 20, 0, ScreenY(kPlatformHeight + 0.4F), 1280,
                               ScreenY(kPlatformHeight - 0.4F)),
            100);

  const PngPicture right = Load(Shot("right.png"));
  EXPECT_GT(HeroPixels(right, kGap), 30) << "the hero one step to the right";
  EXPECT_EQ(HeroPixels(right, 0.0F), 0);
}

}  // namespace
}  // namespace tobbel
