#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "vision/MoveDetector.h"
#include "vision/WaveDetector.h"

namespace tobbel {
namespace {

using tobbel::ActionCode;
using vision::Pose;

// A body facing the camera, in picture pixels: where its shoulders' centre is, its size (the
// shoulder-to-hip length) and where each wrist is, measured from its shoulder in body sizes.
struct Body {
  float x = 320.0F;
  float shouldersY = 200.0F;
  float size = 100.0F;
  float hipsShift = 0.0F;  // the hips below where they stand, in body sizes (a squat folds)
  bool hipsInView = true;
  // Wrists from their shoulders, in body sizes; the elbow halfway. Arms hang by default.
  float leftWristX = 0.1F;
  float leftWristY = 0.9F;
  float rightWristX = -0.1F;
  float rightWristY = 0.9F;
};

Pose PoseOf(const Body& b) {
  Pose p;
  for (vision::Point& q : p.points)
    q.seen = 0.0F;
  const auto put = [&](vision::Keypoint k, float x, float y, bool seen = true) {
    p.points[k] = {x, y, seen ? 0.95F : 0.05F};
  };
  const float half = 0.35F * b.size;  // the shoulders' half width
  put(vision::kNose, b.x, b.shouldersY - 0.5F * b.size);
  // The person's left is the picture's right.
  put(vision::kLeftShoulder, b.x + half, b.shouldersY);
  put(vision::kRightShoulder, b.x - half, b.shouldersY);
  const float hipsY = b.shouldersY + b.size * (1.0F - b.hipsShift);
  put(vision::kLeftHip, b.x + 0.2F * b.size, hipsY, b.hipsInView);
  put(vision::kRightHip, b.x - 0.2F * b.size, hipsY, b.hipsInView);
  const auto arm = [&](vision::Keypoint elbow, vision::Keypoint wrist, float sx, float wx,
                       float wy) {
    // The elbow sits out to the side at shoulder height when the wrist is up, below otherwise.
    const float ex = sx + wx * b.size * 0.5F;
    const float ey = b.shouldersY + (wy < 0 ? 0.05F : 0.45F) * b.size;
    put(elbow, ex, ey);
    put(wrist, sx + wx * b.size, b.shouldersY + wy * b.size);
  };
  arm(vision::kLeftElbow, vision::kLeftWrist, b.x + half, b.leftWristX, b.leftWristY);
  arm(vision::kRightElbow, vision::kRightWrist, b.x - half, b.rightWristX, b.rightWristY);
  p.score = 1.0F;
  return p;
}

// A keypoint track: the body at each picture's time, at `fps` pictures a second.
struct Track {
  const char* name;
  double fps;
  double seconds;
  std::function<Body(double)> body;
};

std::string Name(const char* name) {
  std::string out = name;
  for (char& c : out)
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  return out;
}

// A child waving one forearm side to side above its elbow, twice a second, from 0.3 s.
Body Waving(double t, bool leftArm, float swing) {
  Body b;
  if (t < 0.3) return b;
  const auto x =
      static_cast<float>(0.45 + swing * std::sin(2 * std::numbers::pi * 2.0 * (t - 0.3)));
  if (leftArm) {
    b.leftWristX = x;
    b.leftWristY = -0.6F;
  } else {
    b.rightWristX = -x;
    b.rightWristY = -0.6F;
  }
  return b;
}

struct WaveCase {
  Track track;
  bool locks;
};

// Two children's arms do not come down in the same picture: a wave is known to have been under
// way for a while after the arm is down, and not before the wave.
TEST(WaveRules, AWaveIsKnownAWhileAfterTheArmIsDown) {
  vision::WaveDetector wave;
  constexpr double kFps = 30.0;
  double downAt = -1.0;
  for (int i = 0; i < static_cast<int>(3.0 * kFps); ++i) {
    const double t = i / kFps;
    // Waving from 0.3 s to 2 s, the arm down after.
    (void)wave.Update(PoseOf(t < 2.0 ? Waving(t, true, 0.35F) : Body{}), t);
    if (t < 0.3) {
      EXPECT_FALSE(wave.SwungSince(0.0)) << t;
    }
    if (t >= 2.0 && downAt < 0) downAt = t;
  }
  EXPECT_FALSE(wave.Swinging());
  EXPECT_TRUE(wave.SwungSince(downAt - 0.1));
  EXPECT_FALSE(wave.SwungSince(downAt + 0.1));
}

class WaveRule : public ::testing::TestWithParam<WaveCase> {};

// A wave locks within a second of its start, with either arm, at 15 or 30 pictures a second;
// nothing else locks.
TEST_P(WaveRule, LocksOnAWaveOnly) {
  const WaveCase& c = GetParam();
  vision::WaveDetector wave;
  double lockedAt = -1.0;
  for (int i = 0; i < static_cast<int>(c.track.seconds * c.track.fps); ++i) {
    const double t = i / c.track.fps;
    if (wave.Update(PoseOf(c.track.body(t)), t)) {
      lockedAt = t;
      break;
    }
  }
  if (c.locks) {
    EXPECT_GE(lockedAt, 0.3);
    EXPECT_LE(lockedAt, 1.3) << "the lock came later than a second into the wave";
  } else {
    EXPECT_LT(lockedAt, 0.0) << "locked at " << lockedAt << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, WaveRule,
    ::testing::Values(
        WaveCase{{"right arm at 30 fps", 30, 3, [](double at) { return Waving(at, false, 0.35F); }},
                 true},
        WaveCase{{"left arm at 15 fps", 15, 3, [](double at) { return Waving(at, true, 0.35F); }},
                 true},
        WaveCase{{"far child, small body", 30, 3,
                  [](double at) {
                    Body b = Waving(at, false, 0.35F);
                    b.size = 30.0F;
                    return b;
                  }},
                 true},
        // A close child's arm run out of the picture at its side: the model reads the wrist
        // barely above the elbow, wandering as far as a wave swings.
        WaveCase{{"an arm held out sideways, the wrist wandering", 30, 3,
                  [](double at) {
                    Body b = Waving(at, false, 0.35F);
                    b.rightWristY = -0.1F;
                    return b;
                  }},
                 false},
        WaveCase{{"a tremble of the hand is no wave", 30, 3,
                  [](double at) { return Waving(at, false, 0.04F); }},
                 false},
        WaveCase{{"swinging below the elbow is no wave", 30, 3,
                  [](double at) {
                    Body b = Waving(at, false, 0.35F);
                    b.rightWristY = 0.9F;
                    return b;
                  }},
                 false},
        WaveCase{{"walking in with the arms swinging", 30, 3,
                  [](double at) {
                    Body b;
                    b.x = static_cast<float>(50 + 200 * at);
                    const auto swing =
                        static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * at));
                    b.leftWristX = 0.1F + swing;
                    b.rightWristX = -0.1F - swing;
                    return b;
                  }},
                 false},
        WaveCase{{"jumping with the arms up", 30, 3,
                  [](double at) {
                    Body b;
                    b.shouldersY = static_cast<float>(
                        200 - 40 * std::abs(std::sin(2 * std::numbers::pi * 0.8 * at)));
                    b.leftWristX = 0.2F;
                    b.leftWristY = -0.8F;
                    b.rightWristX = -0.2F;
                    b.rightWristY = -0.8F;
                    return b;
                  }},
                 false},
        WaveCase{{"standing still", 30, 3, [](double) { return Body{}; }}, false}),
    [](const ::testing::TestParamInfo<WaveCase>& p) { return Name(p.param.track.name); });

// A move of one second starting at 1 s: the body eases out and back with a bell-shaped curve.
float Bell(double t, double start, double length) {
  if (t < start || t > start + length) return 0.0F;
  return static_cast<float>(std::sin(std::numbers::pi * (t - start) / length));
}

// A step: the body goes sideways and stays there.
float Ease(double t, double start, double length) {
  if (t < start) return 0.0F;
  if (t > start + length) return 1.0F;
  return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (t - start) / length));
}

struct MoveCase {
  Track track;
  std::vector<ActionCode> actions;
  double toldBy = 1.35;  // the latest picture time an action may be told at
};

class MoveRule : public ::testing::TestWithParam<MoveCase> {};

// Each move gives its one action, soon after it starts; landing, standing up and standing give
// none.
TEST_P(MoveRule, OneActionPerMove) {
  const MoveCase& c = GetParam();
  vision::MoveDetector moves;
  std::vector<ActionCode> told;
  std::vector<double> at;
  for (int i = 0; i < static_cast<int>(c.track.seconds * c.track.fps); ++i) {
    const double t = i / c.track.fps;
    const ActionCode a = moves.Update(PoseOf(c.track.body(t)), t);
    if (a != ActionCode::None) {
      told.push_back(a);
      at.push_back(t);
    }
  }
  EXPECT_EQ(told, c.actions);
  for (double t : at) {
    EXPECT_GE(t, 1.0);
    EXPECT_LE(t, c.toldBy) << "told late";
  }
}

Body Jumping(double t) {
  Body b;
  b.shouldersY -= 50.0F * Bell(t, 1.0, 0.5);
  return b;
}

// A take-off: the knees bend for 0.12 s, the shoulders and hips dropping a quarter of the body's
// size (deeper than a squat's first pictures), then the body rises.
Body CrouchAndJump(double t) {
  Body b;
  const float crouch = Bell(t, 1.0, 0.24);
  b.shouldersY += 25.0F * crouch - 50.0F * Bell(t, 1.12, 0.5);
  b.hipsShift = -0.02F * crouch;
  return b;
}

Body Squatting(double t) {
  Body b;
  const float down = Bell(t, 1.0, 1.2);
  b.shouldersY += 60.0F * down;
  b.hipsShift = 0.2F * down;  // the hips drop less than the shoulders: they fold onto the knees
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, MoveRule,
    ::testing::Values(
        MoveCase{{"jump at 30 fps", 30, 3, [](double at) { return Jumping(at); }},
                 {ActionCode::Jump}},
        MoveCase{{"jump at 15 fps", 15, 3, [](double at) { return Jumping(at); }},
                 {ActionCode::Jump}},
        MoveCase{{"jump after a crouch at 30 fps", 30, 3, CrouchAndJump}, {ActionCode::Jump}},
        MoveCase{{"jump after a crouch at 15 fps", 15, 3, CrouchAndJump}, {ActionCode::Jump}},
        MoveCase{{"squat", 30, 3, Squatting}, {ActionCode::Squat}},
        MoveCase{{"squat at 15 fps", 15, 3, Squatting}, {ActionCode::Squat}},
        MoveCase{{"close child squats, the hips leave the picture", 30, 3,
                  [](double at) {
                    Body b = Squatting(at);
                    b.size = 220.0F;
                    b.shouldersY = 150.0F + 130.0F * Bell(at, 1.0, 1.2);
                    b.hipsInView = Bell(at, 1.0, 1.2) < 0.2F;
                    return b;
                  }},
                 {ActionCode::Squat}},
        MoveCase{{"step towards the picture's left", 30, 3,
                  [](double at) {
                    Body b;
                    b.x -= 80.0F * Ease(at, 1.0, 0.5);
                    return b;
                  }},
                 {ActionCode::StepTowardsPictureLeft}},
        MoveCase{{"step towards the picture's right at 15 fps", 15, 3,
                  [](double at) {
                    Body b;
                    b.x += 80.0F * Ease(at, 1.0, 0.5);
                    return b;
                  }},
                 {ActionCode::StepTowardsPictureRight}},
        // 0.12 of its size at 1.1 s, going at 2 sizes a second: before it goes kStep far.
        MoveCase{{"a step is told on its way", 30, 3,
                  [](double at) {
                    Body b;
                    b.x += 80.0F * Ease(at, 1.0, 0.4);
                    return b;
                  }},
                 {ActionCode::StepTowardsPictureRight},
                 1.11},
        // A small child's 5-pixel jolt is a sixth of its size, as far as a step on its way, but
        // no farther than the model wavers.
        MoveCase{{"a small child's jolt is no step", 30, 3,
                  [](double at) {
                    Body b;
                    b.size = 30.0F;
                    if (at > 1.49 && at < 1.51) b.x += 5.0F;
                    return b;
                  }},
                 {}},
        // One read that took in someone crossing in front: the hips and shoulders a step's way
        // along, but the body smaller than it stands.
        MoveCase{{"a read shrunk by someone in front is no step", 30, 3,
                  [](double at) {
                    Body b;
                    if (at > 1.49 && at < 1.51) {
                      b.size = 85.0F;
                      b.x += 12.0F;
                    }
                    return b;
                  }},
                 {}},
        // Slow sway: rest follows it, and a step on its way is fast.
        MoveCase{{"swaying slowly from side to side", 30, 4,
                  [](double at) {
                    Body b;
                    b.x += static_cast<float>(10 * std::sin(2 * std::numbers::pi * 0.25 * at));
                    return b;
                  }},
                 {}},
        MoveCase{{"far child steps", 30, 3,
                  [](double at) {
                    Body b;
                    b.size = 30.0F;
                    b.x += 25.0F * Ease(at, 1.0, 0.5);
                    return b;
                  }},
                 {ActionCode::StepTowardsPictureRight}},
        MoveCase{{"standing and breathing", 30, 4,
                  [](double at) {
                    Body b;
                    b.shouldersY +=
                        static_cast<float>(4 * std::sin(2 * std::numbers::pi * 0.3 * at));
                    b.x += static_cast<float>(3 * std::sin(2 * std::numbers::pi * 0.2 * at));
                    return b;
                  }},
                 {}},
        MoveCase{
            {"waving while playing", 30, 3, [](double at) { return Waving(at, false, 0.35F); }},
            {}}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return Name(p.param.track.name); });

// The moves of a game, 1.5 s apart, each starting from rest: a step towards the picture's right
// at 1 s, a jump, a step back, a squat.
Body Playing(double t) {
  Body b;
  b.x += 80.0F * (Ease(t, 1.0, 0.4) - Ease(t, 4.0, 0.4));
  b.shouldersY -= 50.0F * Bell(t, 2.5, 0.5);
  const float down = Bell(t, 5.5, 1.0);
  b.shouldersY += 60.0F * down;
  b.hipsShift = 0.2F * down;
  return b;
}

// When the pictures are taken: a camera's rate is rarely the exact fraction it is named by (a
// "30 fps" camera gives 29.97), and a live stream arrives unevenly, a picture now and then
// left out while the one before is still being looked at.
struct Timing {
  const char* name;
  std::function<double(int)> at;  // the time of picture i
};

void PrintTo(const Timing& timing, std::ostream* out) {
  *out << timing.name;
}

class MoveSeries : public ::testing::TestWithParam<Timing> {};

// Every move of the game is told once, within a third of a second of its start, however the
// pictures are timed: the body must be seen at rest again between moves.
TEST_P(MoveSeries, EveryMoveIsToldWhateverThePicturesTiming) {
  const std::vector<double> starts{1.0, 2.5, 4.0, 5.5};
  vision::MoveDetector moves;
  std::vector<int> told;  // codes, printed readably
  std::vector<double> at;
  for (int i = 0;; ++i) {
    const double t = GetParam().at(i);
    if (t > 7.5) break;
    const ActionCode a = moves.Update(PoseOf(Playing(t)), t);
    if (a != ActionCode::None) {
      told.push_back(static_cast<int>(a));
      at.push_back(t);
    }
  }
  const std::vector<ActionCode> game{ActionCode::StepTowardsPictureRight, ActionCode::Jump,
                                     ActionCode::StepTowardsPictureLeft, ActionCode::Squat};
  std::vector<int> expected;
  for (ActionCode a : game)
    expected.push_back(static_cast<int>(a));
  ASSERT_EQ(told, expected);
  for (std::size_t i = 0; i < at.size(); ++i) {
    EXPECT_GE(at[i], starts[i]);
    EXPECT_LE(at[i], starts[i] + 0.35) << "move " << i << " told late";
  }
}

// Every third picture left out, as a stream with one picture in flight drops them.
double Uneven(int i, double fps) {
  return (i + (i / 2)) / fps;
}

INSTANTIATE_TEST_SUITE_P(
    Timings, MoveSeries,
    ::testing::Values(Timing{"30 fps", [](int i) { return i / 30.0; }},
                      Timing{"15 fps", [](int i) { return i / 15.0; }},
                      Timing{"29.97 fps", [](int i) { return i / 29.97; }},
                      Timing{"14.985 fps", [](int i) { return i / 14.985; }},
                      Timing{"30 fps a little late", [](int i) { return i * 0.0335; }},
                      Timing{"30 fps every third left out", [](int i) { return Uneven(i, 30.0); }},
                      Timing{"30 fps arriving unevenly",
                             [](int i) {
                               // up to 6 ms late, by a fixed pattern
                               return i / 30.0 + 0.001 * ((i * 5) % 7);
                             }}),
    [](const ::testing::TestParamInfo<Timing>& p) { return Name(p.param.name); });

}  // namespace
}  // namespace tobbel
