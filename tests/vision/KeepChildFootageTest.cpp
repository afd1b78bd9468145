#include <gtest/gtest.h>

#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "footage/FootageScript.h"
#include "footage/PhotoFootage.h"
#include "vision/BodyAnalyzer.h"
#include "vision/PhaseRunner.h"

namespace tobbel {
namespace {

using footage::PhotoFootage;
using vision::Box;
using vision::PhaseRunner;

ActionCode CodeOf(const std::string& move) {
  if (move == "jump") return ActionCode::Jump;
  if (move == "squat") return ActionCode::Squat;
  if (move == "left") return ActionCode::StepTowardsPictureRight;  // the child's own left
  if (move == "right") return ActionCode::StepTowardsPictureLeft;
  return ActionCode::None;
}

struct KeepClip {
  const char* name;
  const char* script;  // after the wave at PhotoFootage::kScriptStart
  PhotoFootage::Distance distance = PhotoFootage::Distance::Middle;
  double fps = 30.0;
  double stepSeconds = PhotoFootage::kStepSeconds;
  float stepWidth = 0.0F;
  bool likeRoom = false;
  bool passerInFront = false;
  bool lostMayBeTold = false;  // out of sight long enough for the game to hear of it
};

struct KeepSeen {
  double lockDelay = -1.0;    // from the wave's start
  int lostTold = 0;           // action replies saying the child is lost
  int wrong = 0;              // pictures whose box was read on someone else
  std::vector<double> again;  // per return: from back in the picture to followed; negative: never
  int moves = 0;
  int found = 0;
  int reported = 0;
  int leaves = 0;  // walks out of the picture, which begin as a step
};

// The child counts as back in the picture once its hips are this far inside it.
constexpr float kBackInside = 0.2F;

bool Inside(float x) {
  return x > kBackInside && x < 1.0F - kBackInside;
}

// A box read on the child: across the child's hips, and about as tall as the child's box at the
// lock (down to a squat's).
bool OnChild(const Box& b, float childX, float lockHeight) {
  return childX > b.x1 && childX < b.x2 && b.Height() > 0.4F * lockHeight &&
         b.Height() < 1.6F * lockHeight;
}

// As the game asks (find, lock, action, and lock again after a loss), each picture through JPEG
// at quality 75.
KeepSeen RunKeepClip(const KeepClip& c) {
  constexpr double kWithin = 1.0;
  PhotoFootage::Settings settings;
  settings.distance = c.distance;
  settings.fps = c.fps;
  settings.stepSeconds = c.stepSeconds;
  settings.stepWidth = c.stepWidth;
  settings.roomLikeClothes = c.likeRoom;
  settings.passerBy = c.passerInFront;
  settings.passerInFront = c.passerInFront;
  settings.modelDir = vision::BodyAnalyzer::DefaultModelDir();
  std::string error;
  const std::string script = std::to_string(PhotoFootage::kScriptStart) + " wave\n" + c.script;
  PhotoFootage maker(settings, footage::FootageScript::Parse(script, error), error);
  EXPECT_EQ(error, "") << c.name;
  std::vector<double> returns;
  for (const PhotoFootage::Move& m : maker.Truth())
    if (m.move == "return") returns.push_back(m.seconds);
  KeepSeen seen;
  for (const PhotoFootage::Move& m : maker.Truth())
    if (m.move == "leave") ++seen.leaves;
  std::vector<double> backAt(returns.size(), -1.0);
  std::vector<double> followedAt(returns.size(), -1.0);
  PhaseRunner runner;
  std::vector<std::pair<double, ActionCode>> actions;
  double lockedAt = -1.0;
  float lockHeight = 0.0F;
  Box previous{-1, -1, -1, -1};
  cv::Mat picture;
  std::vector<std::uint8_t> jpeg;
  for (int f = 0; f < maker.Frames(); ++f) {
    maker.Draw(f, picture);
    cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
    const double t = maker.Seconds(f);
    const PhaseRunner::Frame frame = runner.Next(cv::imdecode(jpeg, cv::IMREAD_COLOR), t);
    if (frame.phase == PhaseRunner::Phase::Lock && frame.locked && lockedAt < 0) {
      lockedAt = t;
      lockHeight = frame.boxes.front().Height();
    }
    if (frame.action != ActionCode::None) actions.emplace_back(t, frame.action);
    if (frame.lost) ++seen.lostTold;
    const float childX = maker.ChildX(f);
    // Followed: a locked lock reply, or an action reply with a box read afresh (while the child
    // is looked for, the last box is told again).
    bool followed = false;
    if (frame.locked && !frame.boxes.empty()) {
      const Box& b = frame.boxes.front();
      const bool fresh = frame.phase == PhaseRunner::Phase::Lock || b.x1 != previous.x1 ||
                         b.y1 != previous.y1 || b.x2 != previous.x2 || b.y2 != previous.y2;
      if (fresh && OnChild(b, childX, lockHeight)) followed = true;
      if (fresh && !followed && frame.phase == PhaseRunner::Phase::Action && Inside(childX))
        ++seen.wrong;
      previous = b;
    }
    for (std::size_t r = 0; r < returns.size(); ++r) {
      const bool last = r + 1 == returns.size() || t < returns[r + 1];
      if (t < returns[r] || !last) continue;
      if (backAt[r] < 0 && Inside(childX)) backAt[r] = t;
      if (backAt[r] >= 0 && followedAt[r] < 0 && followed) followedAt[r] = t;
    }
  }
  for (std::size_t r = 0; r < returns.size(); ++r)
    seen.again.push_back(followedAt[r] >= 0 ? followedAt[r] - backAt[r] : -1.0);
  seen.reported = static_cast<int>(actions.size());
  std::vector<bool> used(actions.size(), false);
  for (const PhotoFootage::Move& m : maker.Truth()) {
    if (m.move == "wave") {
      if (lockedAt >= m.seconds) seen.lockDelay = lockedAt - m.seconds;
      continue;
    }
    if (CodeOf(m.move) == ActionCode::None) continue;
    ++seen.moves;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (used[i] || actions[i].second != CodeOf(m.move) || actions[i].first < m.seconds ||
          actions[i].first > m.seconds + kWithin)
        continue;
      used[i] = true;
      ++seen.found;
      break;
    }
  }
  return seen;
}

// The locked child is kept through fast steps, at 15 pictures a second, in clothes like the
// room and with a passer-by crossing in front; after a step out of the picture and back, the
// same child is followed again without a new wave within a second of being back in the picture,
// whether the absence was short (the game is never told) or long (the game is told it is lost
// and its lock phase gets the child back). The moves after each are read.
TEST(KeepChildFootage, TheLockedChildIsKeptAndFoundAgain) {
  const char* steps =
      "4.0 left\n5.6 right\n7.2 right\n8.8 left\n10.4 jump\n12.0 left\n13.6 right\n15.2 squat\n"
      "16.8 right\n18.4 left\n";
  const char* outAndBack =
      "4.0 jump\n5.6 left\n7.2 leave\n9.0 return\n11.0 jump\n12.6 right\n14.2 squat\n"
      "15.8 right\n17.4 left\n";
  const char* longAway =
      "4.0 jump\n5.6 right\n7.2 leave\n12.5 return\n14.5 jump\n16.1 left\n17.7 squat\n"
      "19.3 left\n20.9 right\n";
  std::vector<KeepClip> clips = {
      {"steps of a third in 0.4 s", steps},
      {"steps of a third in 0.25 s", steps, PhotoFootage::Distance::Middle, 30, 0.25},
      {"steps of a quarter in 0.25 s, close", steps, PhotoFootage::Distance::Near, 30, 0.25, 0.25F},
      {"steps of a third in 0.25 s, 15 fps", steps, PhotoFootage::Distance::Middle, 15, 0.25},
      {"steps of a third in 0.25 s, far", steps, PhotoFootage::Distance::Far, 30, 0.25},
      {"steps of a third in 0.15 s, 15 fps", steps, PhotoFootage::Distance::Middle, 15, 0.15},
      {"fast steps in clothes like the room, 15 fps", steps, PhotoFootage::Distance::Middle, 15,
       0.25, 0.0F, true},
      {"fast steps, a passer-by crossing in front", steps, PhotoFootage::Distance::Middle, 30, 0.25,
       0.0F, false, true},
      {"out of the picture a second and back", outAndBack},
      {"out of the picture a second and back, 15 fps", outAndBack, PhotoFootage::Distance::Middle,
       15},
      {"out of the picture a second and back, a passer-by in front", outAndBack,
       PhotoFootage::Distance::Middle, 30, PhotoFootage::kStepSeconds, 0.0F, false, true},
      {"out of the picture five seconds and back", longAway, PhotoFootage::Distance::Middle, 30,
       PhotoFootage::kStepSeconds, 0.0F, false, false, true},
      {"out five seconds and back, a passer-by in front", longAway, PhotoFootage::Distance::Middle,
       30, PhotoFootage::kStepSeconds, 0.0F, false, true, true},
  };
#ifdef TOBBEL_SHORT_FOOTAGE
  clips = {clips[5], clips[11]};
#endif
  for (const KeepClip& c : clips) {
    const KeepSeen s = RunKeepClip(c);
    std::string again;
    for (const double a : s.again)
      again += std::to_string(a).substr(0, 5) + " s ";
    std::printf(
        "keep %-58s lock %.2f s lost told %d wrong %d again %s moves %2d found %2d reported "
        "%2d\n",
        c.name, s.lockDelay, s.lostTold, s.wrong, again.c_str(), s.moves, s.found, s.reported);
    EXPECT_GE(s.lockDelay, 0.0) << c.name << ": the wave did not lock";
    EXPECT_LE(s.lockDelay, 1.0) << c.name;
    if (!c.lostMayBeTold) {
      EXPECT_EQ(s.lostTold, 0) << c.name;
    }
    EXPECT_EQ(s.wrong, 0) << c.name << ": followed someone else";
    for (const double a : s.again) {
      EXPECT_GE(a, 0.0) << c.name << ": not followed again";
      EXPECT_LE(a, 1.0) << c.name;
    }
    EXPECT_GE(s.found, s.moves - 1) << c.name;
    EXPECT_LE(s.reported, s.found + s.leaves + 1) << c.name;
  }
}

}  // namespace
}  // namespace tobbel
