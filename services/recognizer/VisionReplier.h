#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "JpegProbe.h"
#include "VisionAnswers.h"
#include "vision/BodyAnalyzer.h"

namespace tobbel::recognizer {

class DebugPictures;

// The stand-in service's answers when it looks at the pictures: each camera frame's JPEG is
// decoded and analysed in the phase its code names (101 find, 103 lock, 105 and 107 action).
// A picture that does not decode is answered as showing nobody and no action, so the game is
// not left waiting; so is one whose header declares more than kMaxSide pixels a side, refused
// before it is decoded (a small file can declare a picture of gigabytes). Frames are timed by their
// arrival, or, given pictures per second, by their count: a game on a test clock that waits for
// every reply sends footage faster or slower than it was taken, and the moves must keep their own
// timing.
class VisionReplier : public VisionEyes {
 public:
  static constexpr int kMaxSide = 4096;

  // Throws std::runtime_error naming the file when the pose model is missing or not the one
  // expected.
  explicit VisionReplier(const std::string& modelDir, const std::string& debugFolder = {},
                         double countedFps = 0.0);
  ~VisionReplier() override;
  VisionReplier(const VisionReplier&) = delete;
  VisionReplier& operator=(const VisionReplier&) = delete;

  VisionSeen See(std::uint16_t code, std::span<const std::uint8_t> jpeg) override;

 private:
  // See without the guard against the analysis failing.
  VisionSeen Look(std::uint16_t code, std::span<const std::uint8_t> jpeg);

  vision::BodyAnalyzer analyzer_;
  JpegProbe probe_;
  std::unique_ptr<DebugPictures> debug_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double countedFps_ = 0.0;  // 0: by arrival
  vision::Box lastBox_{-1, -1, -1, -1};
  int frames_ = 0;
  int failures_ = 0;  // pictures the analysis failed on
};

}  // namespace tobbel::recognizer
