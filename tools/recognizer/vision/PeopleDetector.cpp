/*
 * Runs OpenCV's people detector on a grey copy of at most kHeight rows, then trims each hit and
 * scales it back to the given picture.
 */
#include "vision/PeopleDetector.h"

#include <opencv2/imgproc.hpp>

namespace tobbel::vision {

PeopleDetector::PeopleDetector() {
  hog_.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
}

std::vector<cv::Rect> PeopleDetector::Detect(const cv::Mat& bgr) {
  cv::cvtColor(bgr, grey_, cv::COLOR_BGR2GRAY);
  double scale = 1.0;
  const cv::Mat* look = &grey_;
  if (grey_.rows > kHeight) {
    scale = static_cast<double>(grey_.rows) / kHeight;
    cv::resize(grey_, scaled_, cv::Size(cvRound(grey_.cols / scale), kHeight), 0, 0,
               cv::INTER_AREA);
    look = &scaled_;
  }
  std::vector<cv::Rect> found;
  hog_.detectMultiScale(*look, found, 0.0, cv::Size(8, 8), cv::Size(0, 0), 1.1, 2.0);
  std::vector<cv::Rect> boxes;
  for (const cv::Rect& r : found) {
    // The detector's window holds a margin around the person.
    const cv::Rect person(r.x + (r.width / 8), r.y + (r.height / 14), r.width * 3 / 4,
                          r.height * 6 / 7);
    // For a picture of 480 rows scale is 2: a hit of 64 x 128 at (0, 0) is trimmed to 48 x 109 at
    // (8, 9) and returned as 96 x 218 at (16, 18).
    boxes.emplace_back(cvRound(person.x * scale), cvRound(person.y * scale),
                       cvRound(person.width * scale), cvRound(person.height * scale));
  }
  return boxes;
}

}  // namespace tobbel::vision
