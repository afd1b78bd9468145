/*
 * Wears a picture in place: gain first, then grain, then on some frames a blur that softens the
 * grain too. Signed 16-bit sums let the grain darken as well as brighten.
 */
#include "footage/WebcamFaults.h"

#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>

namespace tobbel::footage {

void WebcamFaults::Apply(cv::Mat& bgr, double seconds, int frame) {
  const double gain = 1.0 + 0.08 * std::sin(2 * std::numbers::pi * seconds / 7.0);
  bgr.convertTo(bgr, -1, gain, 0);
  cv::Mat grain(bgr.size(), CV_16SC3);
  cv::randn(grain, 0, 5);
  cv::Mat wide;
  bgr.convertTo(wide, CV_16SC3);
  wide += grain;
  wide.convertTo(bgr, CV_8UC3);
  if (frame % 17 == 5) cv::GaussianBlur(bgr, bgr, cv::Size(5, 5), 0);
}

}  // namespace tobbel::footage
