#pragma once

#include <deque>
#include <opencv2/core.hpp>

namespace tobbel::vision {

// Tells a wave from one person's box picture by picture: an arm out to the side above the
// shoulders that keeps moving and turns back and forth, while the body stays where it is, for
// kSeconds. Sizes are parts of the box's height, so near and far children wave alike.
class WaveDetector {
 public:
  static constexpr double kSeconds = 0.5;
  static constexpr double kBand = 0.35;        // the top of the box: head, shoulders, raised arm
  static constexpr double kBeside = 0.17;      // how far out from the body's middle an arm is
  static constexpr double kRaised = 0.004;     // arm pixels, of the height squared
  static constexpr double kMoving = 0.0012;    // changed arm pixels, of the height squared
  static constexpr double kTurn = 0.01;        // a turn of the arm counts past this, of height
  static constexpr double kShare = 0.7;        // of the pictures in the last kSeconds, arm up
  static constexpr double kMovingShare = 0.5;  // and moving
  static constexpr double kBodyStill = 0.08;   // the body's drift allowed, of height

  // True once the person has waved long enough; mask and motion as ForegroundModel gives them.
  bool Update(const cv::Mat& mask, const cv::Mat& motion, const cv::Rect& box, double seconds);
  void Reset() { samples_.clear(); }

 private:
  struct Sample {
    double seconds;
    bool raised;
    bool moving;
    double armX;   // the arm's middle from the body's, in box heights
    double bodyX;  // in box heights
  };
  std::deque<Sample> samples_;
};

}  // namespace tobbel::vision
