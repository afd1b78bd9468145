#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "vision/WaveDetector.h"

namespace tobbel::vision {

// Everyone in the picture from one picture to the next: each box found is matched to the
// person it overlaps most; a person unseen for kForgetSeconds is dropped. Each person keeps
// their own wave evidence.
class PersonTracks {
 public:
  static constexpr double kForgetSeconds = 0.4;
  static constexpr double kMinOverlap = 0.2;    // intersection over union
  static constexpr double kStillSeconds = 6.0;  // protected from the room this long unmoving
  static constexpr double kMotionShare = 0.01;  // changed pixels of a box that count as moving

  struct Person {
    int id = 0;
    cv::Rect box;
    double lastSeen = 0.0;
    double lastMoved = 0.0;
    bool seenNow = false;
    WaveDetector wave;
  };

  void Update(const std::vector<cv::Rect>& boxes, const cv::Mat& motion, double seconds);
  // The boxes the room must not learn: people seen moving within kStillSeconds.
  [[nodiscard]] std::vector<cv::Rect> Protected(double seconds) const;
  [[nodiscard]] std::vector<Person>& People() { return people_; }
  [[nodiscard]] const std::vector<Person>& People() const { return people_; }

 private:
  std::vector<Person> people_;
  int nextId_ = 1;
};

}  // namespace tobbel::vision
