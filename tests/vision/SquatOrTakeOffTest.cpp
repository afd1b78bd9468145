#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "footage/FootageScript.h"
#include "footage/PhotoFootage.h"
#include "vision/PhaseRunner.h"

namespace tobbel {
namespace {

using footage::PhotoFootage;
using vision::PhaseRunner;

struct Counted {
  int moves = 0;
  int jumps = 0;               // jumps reported within a second of a move's start
  int squats = 0;              // squats reported, anywhere
  int found = 0;               // moves whose own action came within a second
  std::vector<double> delays;  // of those, from the move's start, in seconds
};

// A real person's footage of one kind of move, `moves` of them 1.6 s apart after the wave, as the
// game asks (find, lock, action), each picture through JPEG at quality 75.
Counted RunMoves(const char* move, int moves, float crouch, double fps, unsigned seed) {
  std::string text = std::to_string(PhotoFootage::kScriptStart) + " wave\n";
  std::vector<double> starts;
  double at = PhotoFootage::kScriptStart + PhotoFootage::kWaveSeconds + 1.0;
  for (int i = 0; i < moves; ++i, at += 1.6) {
    text += std::to_string(at) + " " + move + "\n";
    starts.push_back(at);
  }
  PhotoFootage::Settings settings;
  settings.crouch = crouch;
  settings.fps = fps;
  settings.seed = seed;
  settings.modelDir = vision::BodyAnalyzer::DefaultModelDir();
  std::string error;
  PhotoFootage maker(settings, footage::FootageScript::Parse(text, error), error);
  EXPECT_EQ(error, "");
  const ActionCode own = std::string(move) == "jump" ? ActionCode::Jump : ActionCode::Squat;
  PhaseRunner runner;
  Counted c;
  c.moves = moves;
  std::vector<bool> done(starts.size(), false);
  cv::Mat picture;
  std::vector<std::uint8_t> jpeg;
  for (int f = 0; f < maker.Frames(); ++f) {
    maker.Draw(f, picture);
    cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
    const PhaseRunner::Frame seen =
        runner.Next(cv::imdecode(jpeg, cv::IMREAD_COLOR), maker.Seconds(f));
    if (seen.action == ActionCode::Squat) ++c.squats;
    if (seen.action == ActionCode::Jump) ++c.jumps;
    if (seen.action != own) continue;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      if (done[i] || seen.seconds < starts[i] || seen.seconds > starts[i] + 1.0) continue;
      done[i] = true;
      ++c.found;
      c.delays.push_back(seen.seconds - starts[i]);
      break;
    }
  }
  return c;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A jump begins with the knees bending (about 0.12 s, the shoulders and hips dropping deeper than
// a squat's threshold): that is a take-off, never a squat. Real squats are all read still.
TEST(SquatOrTakeOff, AJumpsCrouchIsNoSquatAndSquatsAreAllRead) {
  struct Clip {
    const char* name;
    const char* move;
    float crouch;
    double fps;
    unsigned seed;
  };
  const Clip clips[] = {
      {"jumps, a crouch of 0.25, 30 fps", "jump", 0.25F, 30, 11},
      {"jumps, a crouch of 0.2, 15 fps", "jump", 0.2F, 15, 12},
      {"squats, 30 fps", "squat", 0.0F, 30, 13},
      {"squats, 15 fps", "squat", 0.0F, 15, 14},
  };
  const int moves = 12;
  for (const Clip& clip : clips) {
    const Counted c = RunMoves(clip.move, moves, clip.crouch, clip.fps, clip.seed);
    std::printf(
        "squat or take-off %-34s moves %d found %d jumps %d squats %d median delay %.0f ms\n",
        clip.name, c.moves, c.found, c.jumps, c.squats, Median(c.delays) * 1000.0);
    EXPECT_EQ(c.found, c.moves) << clip.name;
    if (std::string(clip.move) == "jump") {
      EXPECT_EQ(c.squats, 0) << clip.name << ": a crouch read as a squat";
    } else {
      EXPECT_EQ(c.jumps, 0) << clip.name;
      EXPECT_EQ(c.squats, c.moves) << clip.name;
    }
  }
}

}  // namespace
}  // namespace tobbel
