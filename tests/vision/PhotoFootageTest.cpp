#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "footage/PhotoFootage.h"
#include "support/FootageJudge.h"
#include "vision/BodyAnalyzer.h"

namespace tobbel {
namespace {

using footage::PhotoFootage;

struct Clip {
  const char* name;
  PhotoFootage::Distance distance;
  double fps;
  bool passerBy;
  bool inFront;
  bool lamp;
  bool likeRoom;
  int moves;
  unsigned seed;
};

// Runs a clip as the game asks (find, lock, action) and scores it (tests/support/FootageJudge.h).
FootageScore RunClip(const Clip& c) {
  PhotoFootage::Settings settings;
  settings.distance = c.distance;
  settings.fps = c.fps;
  settings.passerBy = c.passerBy;
  settings.passerInFront = c.inFront;
  settings.lamp = c.lamp;
  settings.roomLikeClothes = c.likeRoom;
  settings.seed = c.seed;
  settings.modelDir = vision::BodyAnalyzer::DefaultModelDir();
  std::string error;
  PhotoFootage maker(settings, PhotoFootage::RandomScript(c.moves, c.seed), error);
  EXPECT_EQ(error, "");
  return JudgeFootage(maker);
}

// Footage of a real person (a photograph cut out and moved along the pose model's keypoints)
// over a real room, with a webcam's faults: near and far, 15 and 30 pictures a second, a
// passer-by behind and one crossing in front, a lamp switching on, clothes like the room. Over all
// the clips, precision and recall at least 0.95; no clip below 0.85; the wave locks within a
// second.
TEST(PhotoFootage, MovesAreFoundOverRealPeopleFootage) {
  std::vector<Clip> clips = {
      {"middle, 30 fps", PhotoFootage::Distance::Middle, 30, false, false, false, false, 20, 1},
      {"middle, 15 fps", PhotoFootage::Distance::Middle, 15, false, false, false, false, 20, 2},
      {"close, head to knees", PhotoFootage::Distance::Near, 30, false, false, false, false, 18, 3},
      {"far", PhotoFootage::Distance::Far, 30, false, false, false, false, 18, 4},
      {"a passer-by behind", PhotoFootage::Distance::Middle, 30, true, false, false, false, 18, 5},
      {"a passer-by crossing in front", PhotoFootage::Distance::Middle, 30, true, true, false,
       false, 14, 7},
      {"a lamp, clothes like the room, 15 fps", PhotoFootage::Distance::Middle, 15, false, false,
       true, true, 18, 6},
  };
#ifdef TOBBEL_SHORT_FOOTAGE
  // The sanitizers run the model many times slower: there, the clip with the most in it, with
  // fewer moves, judged as every clip is; the release build judges the whole set.
  clips = {clips[5]};
  clips[0].moves = 6;
#endif
  FootageScore all;
  for (const Clip& c : clips) {
    const FootageScore s = RunClip(c);
    const double precision = s.Precision();
    const double recall = s.Recall();
    std::printf(
        "photo footage %-40s moves %2d found %2d reported %2d precision %.2f recall "
        "%.2f lock after %.2f s\n",
        c.name, s.moves, s.found, s.reported, precision, recall, s.lockDelay);
    EXPECT_GE(precision, 0.85) << c.name;
    EXPECT_GE(recall, 0.85) << c.name;
    EXPECT_GE(s.lockDelay, 0.0) << c.name << ": the wave did not lock";
    EXPECT_LE(s.lockDelay, 1.0) << c.name;
    all.Add(s);
  }
  const double precision = static_cast<double>(all.found) / std::max(1, all.reported);
  const double recall = static_cast<double>(all.found) / all.moves;
  std::printf(
      "photo footage, all clips: moves %d found %d reported %d precision %.3f recall "
      "%.3f\n",
      all.moves, all.found, all.reported, precision, recall);
#ifndef TOBBEL_SHORT_FOOTAGE
  EXPECT_GE(all.moves, 100);
  EXPECT_GE(precision, 0.95);
  EXPECT_GE(recall, 0.95);
#endif
}

// Each person of the table is found in their photograph and waves with each arm it names, in
// a room of their own, in the middle where the photograph has their feet, close otherwise.
TEST(PhotoFootage, EveryPersonOfTheTableWavesWithTheArmsItNames) {
  const auto& people = PhotoFootage::People();
  for (std::size_t person = 0; person < people.size(); ++person) {
#ifdef TOBBEL_SHORT_FOOTAGE
    // Under the sanitizers the last one alone, cut from its skeleton, its upper arm lifted.
    if (person + 1 != people.size()) continue;
#endif
    for (const int arm : {PhotoFootage::kLeft, PhotoFootage::kRight}) {
      if ((people[person].arms & arm) == 0) continue;
      PhotoFootage::Settings settings;
      settings.person = static_cast<int>(person);
      settings.room = static_cast<int>(person % PhotoFootage::Rooms().size());
      settings.rightArm = arm == PhotoFootage::kRight;
      settings.passer = 0;  // nobody walks through: only the one cut-out is made
      settings.distance =
          people[person].fullBody ? PhotoFootage::Distance::Middle : PhotoFootage::Distance::Close;
      settings.modelDir = vision::BodyAnalyzer::DefaultModelDir();
      std::string error;
      PhotoFootage maker(settings, PhotoFootage::RandomScript(0, 1), error);
      EXPECT_EQ(error, "") << people[person].name;
      if (!error.empty()) continue;
      // Mid-wave the picture differs from the one before the wave where the arm swings.
      cv::Mat before;
      cv::Mat waving;
      maker.Draw(0, before);
      maker.Draw(static_cast<int>((PhotoFootage::kScriptStart + 0.6) * settings.fps), waving);
      cv::Mat diff;
      cv::absdiff(before, waving, diff);
      cv::cvtColor(diff, diff, cv::COLOR_BGR2GRAY);
      EXPECT_GT(cv::countNonZero(diff > 60), before.total() / 400) << people[person].name;
    }
  }
}

}  // namespace
}  // namespace tobbel
