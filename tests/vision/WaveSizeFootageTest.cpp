#include <gtest/gtest.h>

#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "footage/FootageScript.h"
#include "footage/PhotoFootage.h"
#include "vision/BodyAnalyzer.h"
#include "vision/PhaseRunner.h"

namespace tobbel {
namespace {

using footage::PhotoFootage;
using vision::PhaseRunner;

struct SizeClip {
  const char* name;
  float childHeight;  // of the picture's height, head to feet; 0: by distance
  PhotoFootage::Distance distance;
  bool mirrored;  // the other arm waves
  double fps;
  bool twoWavers;
  bool locks;  // within a second of the wave's start; else never
  int people;  // bodies the find phase reports within a second
};

struct SizeSeen {
  double foundAfter = -1.0;  // the first find reply with `people` boxes
  double lockDelay = -1.0;   // from the wave's start, as the game asks
  bool severalTold = false;
};

SizeSeen RunSizeClip(const SizeClip& c) {
  PhotoFootage::Settings settings;
  settings.childHeight = c.childHeight;
  settings.distance = c.distance;
  settings.mirrored = c.mirrored;
  settings.fps = c.fps;
  settings.twoWavers = c.twoWavers;
  settings.modelDir = vision::BodyAnalyzer::DefaultModelDir();
  const std::string script = std::to_string(PhotoFootage::kScriptStart) + " wave\n";
  std::string error;
  PhotoFootage maker(settings, footage::FootageScript::Parse(script, error), error);
  EXPECT_EQ(error, "") << c.name;
  SizeSeen seen;
  vision::BodyAnalyzer finder(vision::BodyAnalyzer::DefaultModelDir());
  PhaseRunner runner;
  cv::Mat picture;
  std::vector<std::uint8_t> jpeg;
  for (int f = 0; f < maker.Frames(); ++f) {
    maker.Draw(f, picture);
    cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
    const cv::Mat shot = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    const double t = maker.Seconds(f);
    const std::size_t people = finder.Find(shot, t).size();
    if (seen.foundAfter < 0 && people == static_cast<std::size_t>(c.people)) seen.foundAfter = t;
    if (finder.Room() == RoomProblem::SeveralWaving) seen.severalTold = true;
    const PhaseRunner::Frame frame = runner.Next(shot, t);
    if (frame.phase == PhaseRunner::Phase::Lock && frame.locked && seen.lockDelay < 0)
      seen.lockDelay = t - PhotoFootage::kScriptStart;
  }
  return seen;
}

// The wave is read at every size a player can have before a screen, from about a third of the
// picture's height to more than the whole picture (the feet, then the knees out), with either
// arm, within a second of its start; a child smaller than a player could be is found but never
// locked; two children waving side by side are both found, and neither is locked.
TEST(WaveSizeFootage, TheWaveIsReadAtEveryPlayerSize) {
  using D = PhotoFootage::Distance;
  std::vector<SizeClip> clips = {
      {"a fifth of the picture", 0.2F, D::Middle, false, 30, false, false, 1},
      {"a third of the picture", 0.34F, D::Middle, false, 30, false, true, 1},
      {"a third of the picture, the other arm", 0.34F, D::Middle, true, 30, false, true, 1},
      {"far", 0.0F, D::Far, false, 30, false, true, 1},
      {"far, the other arm, 15 fps", 0.0F, D::Far, true, 15, false, true, 1},
      {"three fifths", 0.6F, D::Middle, false, 30, false, true, 1},
      {"in the middle, the other arm", 0.0F, D::Middle, true, 30, false, true, 1},
      {"the feet out", 0.0F, D::Near, false, 30, false, true, 1},
      {"the feet out, the other arm", 0.0F, D::Near, true, 30, false, true, 1},
      {"the hand at the top edge, the knees out", 0.0F, D::Close, false, 30, false, true, 1},
      {"the hand at the top edge, the other arm, 15 fps", 0.0F, D::Close, true, 15, false, true, 1},
      {"two children waving side by side", 0.0F, D::Middle, false, 30, true, false, 2},
      {"two children waving side by side, far", 0.0F, D::Far, false, 30, true, false, 2},
  };
#ifdef TOBBEL_SHORT_FOOTAGE
  clips = {clips[0], clips[2], clips[12]};
#endif
  for (const SizeClip& c : clips) {
    const SizeSeen s = RunSizeClip(c);
    std::printf("wave size %-50s found after %.2f s lock after %.2f s several %d\n", c.name,
                s.foundAfter, s.lockDelay, s.severalTold ? 1 : 0);
    EXPECT_GE(s.foundAfter, 0.0) << c.name << ": not found";
    EXPECT_LE(s.foundAfter, 1.0) << c.name;
    if (c.locks) {
      EXPECT_GE(s.lockDelay, 0.0) << c.name << ": the wave did not lock";
      EXPECT_LE(s.lockDelay, 1.0) << c.name;
    } else {
      EXPECT_LT(s.lockDelay, 0.0) << c.name << ": locked";
    }
    if (c.twoWavers) {
      EXPECT_TRUE(s.severalTold) << c.name;
    }
  }
}

}  // namespace
}  // namespace tobbel
