#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <set>
#include <string>
#include <vector>

#include "footage/FootageScript.h"
#include "footage/PhotoFootage.h"
#include "vision/BodyAnalyzer.h"
#include "vision/PhaseRunner.h"

namespace tobbel {
namespace {

using footage::PhotoFootage;
using vision::PhaseRunner;

struct RoomClip {
  const char* name;
  PhotoFootage::Distance distance;
  float light;
  bool nobody;
  bool twoWavers;
  RoomProblem expected;                              // Clear: nothing is told
  enum class Lock { Within1s, Never, Either } lock;  // as the game asks
  double fps = 30.0;
};

struct RoomSeen {
  std::set<RoomProblem> told;  // while finding
  double lockDelay = -1.0;     // from the wave's start, as the game asks; negative: no lock
};

PhotoFootage::Settings SettingsOf(const RoomClip& c) {
  PhotoFootage::Settings s;
  s.distance = c.distance;
  s.light = c.light;
  s.nobody = c.nobody;
  s.twoWavers = c.twoWavers;
  s.fps = c.fps;
  s.modelDir = vision::BodyAnalyzer::DefaultModelDir();
  return s;
}

// The clip twice, each picture through JPEG at quality 75: all of it in the find phase (the
// guide's time, when nobody is locked), for what the room check tells; and as the game asks
// (find, lock, action), for the lock.
RoomSeen RunRoomClip(const RoomClip& c) {
  const std::string script = std::to_string(PhotoFootage::kScriptStart) + " wave\n";
  std::string error;
  PhotoFootage maker(SettingsOf(c), footage::FootageScript::Parse(script, error), error);
  EXPECT_EQ(error, "");
  RoomSeen seen;
  vision::BodyAnalyzer finder(vision::BodyAnalyzer::DefaultModelDir());
  PhaseRunner runner;
  cv::Mat picture;
  std::vector<std::uint8_t> jpeg;
  for (int f = 0; f < maker.Frames(); ++f) {
    maker.Draw(f, picture);
    cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
    const cv::Mat shot = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    (void)finder.Find(shot, maker.Seconds(f));
    if (const auto room = finder.Room()) seen.told.insert(*room);
    const PhaseRunner::Frame frame = runner.Next(shot, maker.Seconds(f));
    if (frame.phase == PhaseRunner::Phase::Lock && frame.locked && seen.lockDelay < 0)
      seen.lockDelay = frame.seconds - PhotoFootage::kScriptStart;
  }
  return seen;
}

std::string Names(const std::set<RoomProblem>& told) {
  std::string out;
  for (const RoomProblem p : told)
    out += std::to_string(static_cast<int>(p)) + " ";
  return out;
}

// Each of the room check's findings on footage made for it, a real person's photograph in a real
// room with a webcam's faults: told while finding, and only that one; nobody in the room, nobody
// locked. (Several waving: two children side by side are judged in WaveSizeFootageTest.)
TEST(RoomCheckFootage, EachFindingOnFootageMadeForIt) {
  const RoomClip clips[] = {
      {"a lit room, one child in the middle", PhotoFootage::Distance::Middle, 1.0F, false, false,
       RoomProblem::Clear, RoomClip::Lock::Within1s},
      // The model still reads a body in it: the finding is advice, the lock may come.
      {"a dark room", PhotoFootage::Distance::Middle, 0.15F, false, false, RoomProblem::TooDark,
       RoomClip::Lock::Either},
      {"nobody", PhotoFootage::Distance::Middle, 1.0F, true, false, RoomProblem::NoOne,
       RoomClip::Lock::Never},
      {"close, the feet out, waving", PhotoFootage::Distance::Near, 1.0F, false, false,
       RoomProblem::TooClose, RoomClip::Lock::Within1s},
      // Closer still: the waving hand at the top edge, the hips low, the knees out; the wave is
      // read all the same.
      {"closest, the hand at the top edge, 30 fps", PhotoFootage::Distance::Close, 1.0F, false,
       false, RoomProblem::TooClose, RoomClip::Lock::Within1s},
      {"closest, the hand at the top edge, 15 fps", PhotoFootage::Distance::Close, 1.0F, false,
       false, RoomProblem::TooClose, RoomClip::Lock::Within1s, 15.0},
  };
  for (const RoomClip& c : clips) {
    const RoomSeen seen = RunRoomClip(c);
    std::printf("room check %-40s told %s lock after %.2f s\n", c.name, Names(seen.told).c_str(),
                seen.lockDelay);
    std::set<RoomProblem> expected;
    if (c.expected != RoomProblem::Clear) expected.insert(c.expected);
    // A finding that has gone is told clear once.
    std::set<RoomProblem> told = seen.told;
    told.erase(RoomProblem::Clear);
    EXPECT_EQ(told, expected) << c.name << ": told " << Names(seen.told);
    if (c.lock == RoomClip::Lock::Within1s) {
      EXPECT_GE(seen.lockDelay, 0.0) << c.name << ": the wave did not lock";
      EXPECT_LE(seen.lockDelay, 1.0) << c.name;
    } else if (c.lock == RoomClip::Lock::Never) {
      EXPECT_LT(seen.lockDelay, 0.0) << c.name << ": locked";
    }
  }
}

// Too far, on real footage: the pedestrians of opencv-doc's video (a sixth of the picture's height)
// are smaller than a player could be; nobody there is locked.
TEST(RoomCheckFootage, PedestriansAreTooFar) {
  if (!std::filesystem::exists(TOBBEL_PEDESTRIAN_VIDEO))
    FAIL() << TOBBEL_PEDESTRIAN_VIDEO << " missing: scripts/deps installs opencv-doc";
  cv::VideoCapture video(TOBBEL_PEDESTRIAN_VIDEO);
  ASSERT_TRUE(video.isOpened());
  const double fps = video.get(cv::CAP_PROP_FPS) > 0 ? video.get(cv::CAP_PROP_FPS) : 10.0;
  vision::BodyAnalyzer finder(vision::BodyAnalyzer::DefaultModelDir());
  std::set<RoomProblem> told;
  cv::Mat picture;
  for (int i = 0; i < 200 && video.read(picture); ++i) {
    (void)finder.Find(picture, i / fps);
    if (const auto room = finder.Room()) told.insert(*room);
  }
  std::printf("room check pedestrian video told %s\n", Names(told).c_str());
  EXPECT_TRUE(told.contains(RoomProblem::TooFar)) << Names(told);
  for (const RoomProblem p : told)
    EXPECT_TRUE(p == RoomProblem::TooFar || p == RoomProblem::NoOne || p == RoomProblem::Clear)
        << static_cast<int>(p);
}

}  // namespace
}  // namespace tobbel
