#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "vision/ActionCode.h"
#include "vision/BlobFinder.h"
#include "vision/Box.h"
#include "vision/ChildTracker.h"
#include "vision/ForegroundModel.h"
#include "vision/MoveDetector.h"
#include "vision/PeopleDetector.h"
#include "vision/PersonTracks.h"

namespace tobbel::vision {

// What the stand-in service sees in each camera picture, by the phase the game is in: the
// people (find), whether one of them waved and is now the locked child (lock), and the locked
// child's box and move (action). Every picture, whatever the phase, also teaches the room.
// Pictures are scaled to kWorkWidth columns first, so every threshold is a part of the picture
// or of a box, and 320x240 to 1280x720 cameras behave alike.
class BodyAnalyzer {
 public:
  static constexpr int kWorkWidth = 240;
  static constexpr int kMaxBoxes = 5;
  static constexpr int kDetectorEvery = 8;  // pictures between looks for still people
  static constexpr double kDetectorKeepSeconds = 1.0;

  // OpenCV's own worker pool is turned off: one picture is analysed on the calling thread, well
  // inside a camera frame, and nothing of the analysis runs where the service cannot see it.
  BodyAnalyzer();

  struct Lock {
    bool locked = false;
    std::vector<Box> boxes;  // the locked child first when locked
  };
  struct Action {
    bool lost = false;  // the box is then four -1
    Box box;
    ActionCode action = ActionCode::None;
  };

  // bgr: a camera picture as OpenCV decodes it; seconds: when it was taken (rising).
  std::vector<Box> Find(const cv::Mat& bgr, double seconds);
  Lock LockPhase(const cv::Mat& bgr, double seconds);
  Action ActionPhase(const cv::Mat& bgr, double seconds);

  [[nodiscard]] bool Locked() const { return locked_; }

 private:
  void Observe(const cv::Mat& bgr, double seconds);
  [[nodiscard]] std::vector<Box> People() const;
  [[nodiscard]] Box Fraction(const cv::Rect& r) const;

  cv::Mat work_;
  ForegroundModel room_;
  BlobFinder blobs_;
  PersonTracks people_;
  PeopleDetector detector_;
  ChildTracker child_;
  MoveDetector moves_;
  bool locked_ = false;
  int sinceDetector_ = kDetectorEvery;
  std::vector<cv::Rect> still_;  // the detector's people, in working pixels
  double stillAt_ = -1e9;
};

}  // namespace tobbel::vision
