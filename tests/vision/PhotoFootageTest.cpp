#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "footage/PhotoFootage.h"
#include "vision/PhaseRunner.h"

namespace tobbel {
namespace {

using footage::PhotoFootage;
using tobbel::ActionCode;
using vision::PhaseRunner;

ActionCode CodeOf(const std::string& move) {
  if (move == "jump") return ActionCode::Jump;
  if (move == "squat") return ActionCode::Squat;
  if (move == "left") return ActionCode::StepTowardsPictureRight;  // the child's own left
  if (move == "right") return ActionCode::StepTowardsPictureLeft;
  return ActionCode::None;
}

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

struct Score {
  int moves = 0;
  int reported = 0;
  int found = 0;
  double lockDelay = -1.0;  // from the wave's start; negative: no lock
};

// Runs a clip as the game asks (find, lock, action), each picture through JPEG at quality 75,
// and scores it: a move is found when its own action comes within kWithin of its start; every
// other action counts against precision.
Score RunClip(const Clip& c) {
  constexpr double kWithin = 1.0;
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
  PhaseRunner runner;
  std::vector<std::pair<double, ActionCode>> actions;
  double lockedAt = -1.0;
  cv::Mat picture;
  std::vector<std::uint8_t> jpeg;
  for (int f = 0; f < maker.Frames(); ++f) {
    maker.Draw(f, picture);
    cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
    const PhaseRunner::Frame seen =
        runner.Next(cv::imdecode(jpeg, cv::IMREAD_COLOR), maker.Seconds(f));
    if (seen.phase == PhaseRunner::Phase::Lock && seen.locked && lockedAt < 0)
      lockedAt = seen.seconds;
    if (seen.action != ActionCode::None) actions.emplace_back(seen.seconds, seen.action);
  }
  Score s;
  s.reported = static_cast<int>(actions.size());
  std::vector<bool> used(actions.size(), false);
  for (const PhotoFootage::Move& m : maker.Truth()) {
    if (m.move == "wave") {
      if (lockedAt >= m.seconds) s.lockDelay = lockedAt - m.seconds;
      continue;
    }
    ++s.moves;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (used[i] || actions[i].second != CodeOf(m.move) || actions[i].first < m.seconds ||
          actions[i].first > m.seconds + kWithin)
        continue;
      used[i] = true;
      ++s.found;
      break;
    }
  }
  return s;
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
  Score all;
  for (const Clip& c : clips) {
    const Score s = RunClip(c);
    const double precision = s.reported > 0 ? static_cast<double>(s.found) / s.reported : 1.0;
    const double recall = static_cast<double>(s.found) / s.moves;
    std::printf(
        "photo footage %-40s moves %2d found %2d reported %2d precision %.2f recall "
        "%.2f lock after %.2f s\n",
        c.name, s.moves, s.found, s.reported, precision, recall, s.lockDelay);
    EXPECT_GE(precision, 0.85) << c.name;
    EXPECT_GE(recall, 0.85) << c.name;
    EXPECT_GE(s.lockDelay, 0.0) << c.name << ": the wave did not lock";
    EXPECT_LE(s.lockDelay, 1.0) << c.name;
    all.moves += s.moves;
    all.found += s.found;
    all.reported += s.reported;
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

}  // namespace
}  // namespace tobbel
