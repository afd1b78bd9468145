#pragma once

#include <filesystem>
#include <opencv2/core.hpp>

#include "vision/PhaseRunner.h"

namespace tobbel::recognizer {

// Writes each analysed picture with what was seen drawn on it: the boxes (orange while finding
// and locking, green for the locked child), the phase and the action, so a developer can look
// at what the service saw.
class DebugPictures {
 public:
  explicit DebugPictures(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // False when the folder cannot be made or the picture cannot be written.
  bool Write(const cv::Mat& bgr, const vision::PhaseRunner::Frame& frame, int number);

 private:
  std::filesystem::path folder_;
  cv::Mat canvas_;
};

}  // namespace tobbel::recognizer
