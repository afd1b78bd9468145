#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <string>
#include <vector>

#include "vision/PoseKeypoints.h"

namespace tobbel::vision {

// The pose model's person detector: finds bodies in a whole picture and gives for each the square
// the landmark model reads it in. The slow step of the pose model: it runs only when no body is
// followed from the picture before.
class PersonDetector {
 public:
  static constexpr int kSide = 224;
  static constexpr float kMinScore = 0.5F;

  // Throws std::runtime_error naming the file when it cannot be read or is another model.
  explicit PersonDetector(const std::string& onnxPath);

  struct Found {
    float score = 0.0F;
    PoseRoi roi;
  };
  // rgb: a picture in RGB order. Strongest first, at most `most`.
  std::vector<Found> Detect(const cv::Mat& rgb, std::size_t most);
  // The same over the picture's lower three quarters in three overlapping halves, each enlarged
  // to the detector's input: a child far from the camera is too small for it in the whole
  // picture. The squares are in the whole picture's pixels; strongest first, at most `most`.
  std::vector<Found> DetectInParts(const cv::Mat& rgb, std::size_t most);

 private:
  cv::dnn::Net net_;
  std::vector<cv::Point2f> anchors_;  // cell centres in fractions of the input
  cv::Mat input_;
  cv::Mat blob_;
};

}  // namespace tobbel::vision
