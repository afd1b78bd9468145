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
// (the landmark model alone, the fast step), and the whole picture goes through the person
// detector only when nobody is followed, or when asked to look for more people.
class PoseFollower {
 public:
  static constexpr float kMinScore = 0.5F;  // a followed body is gone below this
  static constexpr std::size_t kMostPeople = 5;

  struct Person {
    int id = 0;
    Pose pose;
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
  PersonDetector detector_;
  PoseLandmarker landmarks_;
  std::vector<Person> people_;
  int nextId_ = 1;
};

}  // namespace tobbel::vision
