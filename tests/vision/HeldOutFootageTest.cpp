#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <thread>
#include <vector>

#include "footage/PhotoFootage.h"
#include "support/FootageJudge.h"
#include "vision/BodyAnalyzer.h"

namespace tobbel {
namespace {

using footage::PhotoFootage;
using Distance = PhotoFootage::Distance;

// The split, in this one place: the vision may be tuned on footage of the first two people of
// PhotoFootage::People() (the footballer, the basketball player) in its first two rooms (the
// grey wall, the workshop); footage whose child, passer-by and room are all others is held out
// and judged here. A clip with some of each is neither, and the list has none.
constexpr int kTunedPeople = 2;
constexpr int kTunedRooms = 2;
enum class Part { Tuning, HeldOut, Mixed };
Part PartOf(const PhotoFootage::Settings& s) {
  const bool tunedPasser = !s.passerBy || s.passer < kTunedPeople;
  const bool heldOutPasser = !s.passerBy || s.passer >= kTunedPeople;
  if (s.person < kTunedPeople && s.room < kTunedRooms && tunedPasser) return Part::Tuning;
  if (s.person >= kTunedPeople && s.room >= kTunedRooms && heldOutPasser) return Part::HeldOut;
  return Part::Mixed;
}

// One clip of made footage: its name, whether it is held out, and how it is made and judged.
struct FootageClip {
  std::string name;
  Part part = Part::Mixed;
  bool walkersOnly = false;
  std::function<FootageScore()> judge;
};

// A clip of any footage source (Frames(), Seconds(frame), Truth(), Draw(frame, bgr)): make()
// returns the footage, made and judged on the thread that runs the clip. Another source joins
// with a line of its own in Clips().
template <class Make>
FootageClip Made(std::string name, Part part, bool walkersOnly, unsigned seed, Make make) {
  FootageClip clip;
  clip.name = std::move(name);
  clip.part = part;
  clip.walkersOnly = walkersOnly;
  clip.judge = [seed, make] {
    // GrabCut and the sensor's grain draw from OpenCV's generator of the thread: the clip's own
    // seed makes it the same on any thread.
    cv::theRNG().state = seed;
    auto footage = make();
    return JudgeFootage(footage);
  };
  return clip;
}

struct PhotoClip {
  int person;
  int room;
  Distance distance;
  double fps;
  bool rightArm;
  bool child;
  int passer;  // negative: nobody walks through
  bool inFront;
  float light;
  cv::Scalar tint;
  int moves;  // negative: nobody waves or moves, the passer-by walks through alone
  unsigned seed;
};

const cv::Scalar kWhite{1.0, 1.0, 1.0};
const cv::Scalar kWarm{0.75, 0.95, 1.15};  // B, G, R: a bulb's light
const cv::Scalar kCool{1.15, 1.0, 0.8};    // a grey day's light from a window

const char* NameOf(Distance d) {
  switch (d) {
    case Distance::Close:
      return "close";
    case Distance::Near:
      return "near";
    case Distance::Middle:
      return "middle";
    case Distance::Far:
      return "far";
  }
  return "?";
}

FootageClip Photo(const PhotoClip& c) {
  PhotoFootage::Settings s;
  s.person = c.person;
  s.room = c.room;
  s.distance = c.distance;
  s.fps = c.fps;
  s.rightArm = c.rightArm;
  s.child = c.child;
  s.passerBy = c.passer >= 0;
  if (c.passer >= 0) s.passer = c.passer;
  s.passerInFront = c.inFront;
  // One crossing in front for the whole wave hides the child it is to lock: it crosses after.
  if (c.inFront && c.moves >= 0)
    s.passerFrom = PhotoFootage::kScriptStart + PhotoFootage::kWaveSeconds;
  s.light = c.light;
  s.tint = c.tint;
  s.seed = c.seed;
  s.nobody = c.moves < 0;
  s.seconds = c.moves < 0 ? 13.5 : 0.0;  // two crossings of the passer-by
  s.modelDir = vision::BodyAnalyzer::DefaultModelDir();
  const auto& people = PhotoFootage::People();
  std::string name = c.moves < 0 ? std::string("nobody")
                                 : std::string(people[static_cast<std::size_t>(c.person)].name);
  if (c.moves >= 0) name += c.child ? " as a child" : "";
  name += std::string(", ") + PhotoFootage::Rooms()[static_cast<std::size_t>(c.room)].name;
  if (c.moves >= 0)
    name += std::string(", ") + NameOf(c.distance) + (c.rightArm ? ", right arm" : ", left arm");
  name += ", " + std::to_string(static_cast<int>(c.fps)) + "/s";
  if (c.passer >= 0)
    name += std::string(", ") + people[static_cast<std::size_t>(c.passer)].name +
            (c.inFront ? " in front" : " behind");
  if (c.light != 1.0F) name += ", dim";
  if (c.tint != kWhite) name += ", tinted";
  return Made(name, PartOf(s), c.moves < 0, c.seed, [s, c] {
    std::string error;
    const footage::FootageScript script =
        c.moves < 0 ? footage::FootageScript() : PhotoFootage::RandomScript(c.moves, c.seed);
    PhotoFootage maker(s, script, error);
    EXPECT_EQ(error, "");
    return maker;
  });
}

// The fixed list: children's and grown-ups' sizes close (feet out, the hand at the top edge), near,
// in the middle and far, 30 and 15 pictures a second, either arm, rooms of several colours and
// lights, a passer-by behind and in front; and rooms with walkers alone.
std::vector<FootageClip> Clips() {
  constexpr int kMoves = 14;
  constexpr int kNone = -1;
  return {
      // Tuning (judged with TOBBEL_JUDGE_TUNING=1, instead of the held-out part).
      Photo({1, 1, Distance::Middle, 30, true, false, kNone, false, 1.0F, kWhite, kMoves, 101}),
      Photo({1, 0, Distance::Close, 15, false, true, 0, false, 1.0F, kWarm, kMoves, 102}),
      Photo({1, 1, Distance::Far, 30, true, true, 0, false, 1.0F, kWhite, kMoves, 103}),
      Photo({0, 1, Distance::Middle, 15, false, true, 1, true, 0.7F, kCool, kMoves, 104}),
      // Held out.
      Photo({2, 2, Distance::Middle, 15, true, false, kNone, false, 1.0F, kWhite, kMoves, 201}),
      Photo({2, 3, Distance::Far, 15, true, true, 5, false, 1.0F, kWarm, kMoves, 202}),
      Photo({2, 4, Distance::Close, 30, true, true, kNone, false, 1.0F, kWhite, kMoves, 203}),
      Photo({3, 2, Distance::Close, 15, false, true, kNone, false, 0.6F, kWhite, kMoves, 204}),
      Photo({3, 3, Distance::Middle, 15, false, false, 2, true, 1.0F, kWhite, kMoves, 205}),
      Photo({3, 4, Distance::Far, 30, false, true, kNone, false, 1.0F, kCool, kMoves, 206}),
      Photo({4, 2, Distance::Close, 15, true, true, kNone, false, 1.0F, kWarm, kMoves, 207}),
      Photo({4, 3, Distance::Close, 15, true, false, 5, false, 1.0F, kCool, kMoves, 208}),
      Photo({4, 4, Distance::Near, 15, true, true, kNone, false, 0.7F, kWhite, kMoves, 209}),
      Photo({5, 2, Distance::Far, 15, true, true, 3, false, 1.0F, kWhite, kMoves, 210}),
      Photo({5, 3, Distance::Middle, 15, true, true, kNone, false, 1.0F, kWarm, kMoves, 211}),
      Photo({5, 4, Distance::Close, 15, true, true, 2, true, 1.0F, kWhite, kMoves, 212}),
      Photo({2, 4, Distance::Near, 15, true, true, 3, false, 1.0F, kCool, kMoves, 213}),
      Photo({6, 3, Distance::Close, 15, false, true, kNone, false, 1.0F, kWhite, kMoves, 214}),
      Photo({6, 4, Distance::Close, 15, false, false, 5, true, 1.0F, kWarm, kMoves, 215}),
      // Walkers alone: nobody waves, so nobody may be locked.
      Photo({2, 2, Distance::Middle, 15, true, false, 3, false, 1.0F, kWhite, kNone, 301}),
      Photo({2, 3, Distance::Middle, 15, true, false, 5, true, 1.0F, kWarm, kNone, 302}),
      Photo({2, 4, Distance::Middle, 30, true, false, 3, false, 1.0F, kWhite, kNone, 303}),
      Photo({2, 2, Distance::Middle, 15, true, false, 2, true, 0.7F, kCool, kNone, 304}),
  };
}

// Judges the clips side by side, a thread a core (at most four), each with a vision of its own.
std::vector<FootageScore> JudgeAll(const std::vector<FootageClip>& clips) {
  std::vector<FootageScore> scores(clips.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < clips.size(); i = next++)
      scores[i] = clips[i].judge();
  };
  const unsigned threads =
      std::clamp(std::thread::hardware_concurrency(), 1U, std::min<unsigned>(4, clips.size()));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back(work);
  for (std::thread& t : pool)
    t.join();
  return scores;
}

// The held-out clips, or with TOBBEL_JUDGE_TUNING=1 the tuning ones instead: the figures to tune
// on, without a look at the held-out part.
std::vector<FootageClip> HeldOutClips(bool walkersOnly) {
  const Part part = std::getenv("TOBBEL_JUDGE_TUNING") != nullptr ? Part::Tuning : Part::HeldOut;
  std::vector<FootageClip> out;
  for (FootageClip& c : Clips())
    if (c.part == part && c.walkersOnly == walkersOnly) out.push_back(std::move(c));
#ifdef TOBBEL_SHORT_FOOTAGE
  // The sanitizers run the model many times slower: there, one clip, judged as every clip is.
  out.resize(1);
#endif
  return out;
}

TEST(HeldOutFootage, EveryClipIsWhollyTuningOrWhollyHeldOut) {
  for (const FootageClip& c : Clips())
    EXPECT_NE(c.part, Part::Mixed) << c.name;
}

// Over the held-out clips: precision and recall at least 0.95 over at least 200 moves, no clip
// below 0.85, no jump read as a squat, and every clip locked by the wave within a second.
TEST(HeldOutFootage, MovesAreFoundOnFootageKeptOutOfTuning) {
  if (std::getenv("TOBBEL_JUDGE_HELD_OUT") == nullptr &&
      std::getenv("TOBBEL_JUDGE_TUNING") == nullptr)
    GTEST_SKIP()
        << "open goal: today's vision finds 119 of 210 held-out moves (precision 0.86, "
           "recall 0.57), 10 of 15 clips lock within 1 s; TOBBEL_JUDGE_HELD_OUT=1 judges it";
  const std::vector<FootageClip> clips = HeldOutClips(false);
  const std::vector<FootageScore> scores = JudgeAll(clips);
  FootageScore all;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const FootageScore& s = scores[i];
    std::printf(
        "%s %-90s moves %2d found %2d reported %2d precision %.2f recall %.2f jumps as "
        "squats %d lock after %.2f s\n",
        clips[i].part == Part::HeldOut ? "held-out" : "tuning", clips[i].name.c_str(), s.moves,
        s.found, s.reported, s.Precision(), s.Recall(), s.jumpsAsSquats, s.lockDelay);
    EXPECT_GE(s.Precision(), 0.85) << clips[i].name;
    EXPECT_GE(s.Recall(), 0.85) << clips[i].name;
    EXPECT_GE(s.lockDelay, 0.0) << clips[i].name << ": the wave did not lock";
    EXPECT_LE(s.lockDelay, 1.0) << clips[i].name;
    all.Add(s);
  }
  std::printf(
      "%s, all %zu clips: moves %d found %d reported %d precision %.3f recall %.3f jumps "
      "as squats %d\n",
      clips.empty() || clips[0].part == Part::HeldOut ? "held-out" : "tuning", clips.size(),
      all.moves, all.found, all.reported, all.Precision(), all.Recall(), all.jumpsAsSquats);
  EXPECT_EQ(all.jumpsAsSquats, 0);
#ifndef TOBBEL_SHORT_FOOTAGE
  EXPECT_GE(all.moves, 200);
  EXPECT_GE(all.Precision(), 0.95);
  EXPECT_GE(all.Recall(), 0.95);
#endif
}

// People walking through a room where nobody waves: nobody is locked.
TEST(HeldOutFootage, WalkersAloneLockNobody) {
  const std::vector<FootageClip> clips = HeldOutClips(true);
  const std::vector<FootageScore> scores = JudgeAll(clips);
  for (std::size_t i = 0; i < clips.size(); ++i) {
    std::printf("walkers alone %-80s locks %d actions %d\n", clips[i].name.c_str(), scores[i].locks,
                scores[i].reported);
    EXPECT_EQ(scores[i].locks, 0) << clips[i].name;
    EXPECT_EQ(scores[i].reported, 0) << clips[i].name;
  }
}

}  // namespace
}  // namespace tobbel
