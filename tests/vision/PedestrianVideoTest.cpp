#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/videoio.hpp>

#include <iostream>

#include "vision/PhaseRunner.h"

namespace tobbel::test {
#ifdef TOBBEL_SHORT_FOOTAGE
constexpr bool kShortFootage = true;
#else
constexpr bool kShortFootage = false;
#endif
}  // namespace tobbel::test

namespace tobbel {
namespace {

// The pedestrian video of Debian's opencv-doc examples (people walking across a square, filmed
// by someone else), read with OpenCV's video reader and played to the service as the game asks:
// find, then lock. Nobody waves in it, so nobody is locked in its whole length; the walkers are
// found, so the lock phase is asked most of the time. They are small (a sixth of the picture's
// height), so the whole-picture detector misses some: measured 54% of the pictures with a box.
TEST(PedestrianVideo, NobodyWavesSoNobodyIsLocked) {
  if (!std::filesystem::exists(TOBBEL_PEDESTRIAN_VIDEO))
    FAIL() << TOBBEL_PEDESTRIAN_VIDEO << " missing: scripts/deps installs opencv-doc";
  cv::VideoCapture video(TOBBEL_PEDESTRIAN_VIDEO);
  ASSERT_TRUE(video.isOpened());
  const int frames = test::kShortFootage ? 200 : 795;
  const double fps = video.get(cv::CAP_PROP_FPS) > 0 ? video.get(cv::CAP_PROP_FPS) : 10.0;
  vision::PhaseRunner runner;
  cv::Mat picture;
  int read = 0;
  int locks = 0;
  int lockPhase = 0;
  int withBoxes = 0;
  for (int i = 0; i < frames && video.read(picture); ++i) {
    const vision::PhaseRunner::Frame f = runner.Next(picture, i / fps);
    ++read;
    if (f.phase == vision::PhaseRunner::Phase::Lock) ++lockPhase;
    if (f.locked) ++locks;
    if (!f.boxes.empty()) ++withBoxes;
  }
  std::cout << "pedestrian video: " << read << " frames, " << withBoxes << " with boxes, " << locks
            << " locks\n";
  ASSERT_GT(read, 100);
  EXPECT_EQ(locks, 0);
  // The first 200 pictures (the sanitizer builds' share) hold few walkers near enough: the
  // shares are judged over the whole video only.
  if (test::kShortFootage) return;
  EXPECT_GE(lockPhase * 4, read * 3);
  EXPECT_GE(withBoxes * 2, read);
}

}  // namespace
}  // namespace tobbel
