#pragma once

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>
#include <vector>

namespace tobbel::vision {

// Still people, whom the picture's changes cannot show: OpenCV's HOG people detector with the
// coefficients compiled into the library (no model file). It sees people at least about half as
// tall as the picture it looks at, which it scales to kHeight rows to stay quick.
class PeopleDetector {
 public:
  static constexpr int kHeight = 240;

  PeopleDetector();

  // Boxes in the given picture's pixels.
  [[nodiscard]] std::vector<cv::Rect> Detect(const cv::Mat& bgr);

 private:
  cv::HOGDescriptor hog_;
  cv::Mat grey_;
  cv::Mat scaled_;
};

}  // namespace tobbel::vision
