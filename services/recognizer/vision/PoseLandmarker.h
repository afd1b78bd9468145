#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <string>

#include "vision/PoseKeypoints.h"

namespace tobbel::vision {

// The pose model's landmark stage: reads one body's keypoints in the square it is given, and
// where to look for that body in the next picture.
class PoseLandmarker {
 public:
  static constexpr int kSide = 256;

  // Throws std::runtime_error naming the file when it cannot be read or is another model.
  explicit PoseLandmarker(const std::string& onnxPath);

  // rgb: a picture in RGB order.
  Pose Read(const cv::Mat& rgb, const PoseRoi& roi);

 private:
  cv::dnn::Net net_;
  cv::Mat crop_;
  cv::Mat blob_;
};

}  // namespace tobbel::vision
