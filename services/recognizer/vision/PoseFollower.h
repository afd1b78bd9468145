#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "vision/PersonDetector.h"
#include "vision/PoseKeypoints.h"
#include "vision/PoseLandmarker.h"

namespace tobbel::vision {

// The pose model on a stream of pictures: each body seen is followed from its last keypoints
// (the landmark model alone, the fast step), looked for where its last move takes it; the
// whole picture goes through the person detector only when nobody is followed, or when asked to
// look for more people, and the part around a followed body when the model loses it there.
class PoseFollower {
 public:
  static constexpr float kMinScore = 0.5F;  // a followed body is gone below this
  static constexpr std::size_t kMostPeople = 5;
  // The most a body is taken to move from one picture to the next, of its square's size: a
  // reading that jumps further is the model's wavering, not a move.
  static constexpr float kMostMotion = 0.25F;
  // A body moving sideways faster than this, of its square's size a picture, is looked for
  // where it is going.
  static constexpr float kFastMotion = 0.04F;
  // Around a body the model lost, the detector looks in a square this many times the body's.
  static constexpr float kRefindArea = 2.0F;

  struct Person {
    int id = 0;
    Pose pose;
    float motion = 0.0F;  // of the body's square across the picture since the picture before
  };

  // Throws std::runtime_error naming the file when a model cannot be read.
  explicit PoseFollower(const std::string& modelDir);

  // rgb: a picture in RGB order. Returns the people seen in it.
  const std::vector<Person>& Update(const cv::Mat& rgb, bool lookForMore);
  // Follow only this person from now on.
  void KeepOnly(int id);
  // Take this person back to an earlier pose (and so where to look next).
  void Restore(int id, const Pose& pose);
  [[nodiscard]] const std::vector<Person>& People() const { return people_; }

 private:
  // The picture's bodies by the detector: in the whole picture and, with halves, in its two
  // overlapping halves too (the whole picture alone shrinks a far child below what the detector
  // finds, and reads two children side by side as one).
  std::vector<PersonDetector::Found> Detect(const cv::Mat& rgb, bool halves);
  // The body the model lost at `look`, found again by the detector around it.
  Pose Refind(const cv::Mat& rgb, const PoseRoi& look);

  PersonDetector detector_;
  PoseLandmarker landmarks_;
  std::vector<Person> people_;
  int nextId_ = 1;
};

}  // namespace tobbel::vision
