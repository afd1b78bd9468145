#include <gtest/gtest.h>

#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "footage/PhotoFootage.h"
#include "vision/BodyAnalyzer.h"
#include "vision/PhaseRunner.h"

namespace tobbel {
namespace {

using footage::PhotoFootage;

struct FarClip {
  const char* name;
  int person;
  int room;
  bool rightArm;
  unsigned seed;
};

// A child far from the camera (a third of the picture's height), on footage the vision is tuned
// on: too small for the person detector over the whole picture, it is looked for again in the
// picture's parts enlarged, and is seen, where it stands, before it waves.
TEST(FarChildFootage, AFarChildIsSeenBeforeItWaves) {
  const std::vector<FarClip> clips = {
      {"the footballer as a child, the grey wall", 0, 0, false, 11},
      {"the basketball player as a child, the grey wall", 1, 0, true, 15},
      {"the footballer as a child, the workshop", 0, 1, false, 12},
  };
  for (const FarClip& c : clips) {
    PhotoFootage::Settings s;
    s.person = c.person;
    s.room = c.room;
    s.rightArm = c.rightArm;
    s.child = true;
    s.distance = PhotoFootage::Distance::Far;
    s.seed = c.seed;
    s.modelDir = vision::BodyAnalyzer::DefaultModelDir();
    cv::theRNG().state = c.seed;
    std::string error;
    PhotoFootage footage(s, PhotoFootage::RandomScript(1, c.seed), error);
    ASSERT_EQ(error, "") << c.name;
    vision::PhaseRunner runner;
    cv::Mat picture;
    std::vector<std::uint8_t> jpeg;
    double seenAt = -1.0;
    float middle = -1.0F;
    for (int f = 0; f < footage.Frames() && seenAt < 0.0; ++f) {
      const double t = footage.Seconds(f);
      if (t >= PhotoFootage::kScriptStart) break;
      footage.Draw(f, picture);
      cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
      const vision::PhaseRunner::Frame seen = runner.Next(cv::imdecode(jpeg, cv::IMREAD_COLOR), t);
      if (seen.boxes.empty()) continue;
      seenAt = t;
      middle = seen.boxes[0].CenterX();
    }
    std::printf("far child %-50s seen after %.2f s at %.2f of the width\n", c.name, seenAt, middle);
    EXPECT_GE(seenAt, 0.0) << c.name << ": not seen before the wave";
    // The footage stands the child in the picture's middle.
    EXPECT_NEAR(middle, 0.5F, 0.1F) << c.name;
  }
}

}  // namespace
}  // namespace tobbel
