#pragma once

#include <opencv2/core.hpp>

namespace tobbel::footage {

// What a cheap webcam does to a picture of a room: the exposure swinging slowly, sensor noise
// and a blurred picture now and then. (The shake and JPEG at quality 75 are the caller's.)
class WebcamFaults {
 public:
  // Frame `frame`, taken at `seconds`, in BGR order.
  static void Apply(cv::Mat& bgr, double seconds, int frame);
};

}  // namespace tobbel::footage
