#pragma once

#include <opencv2/core.hpp>
#include <vector>

namespace tobbel::vision {

// Turns the foreground into boxes that may be people: the connected parts, those above each
// other joined (a head the mask cut off its body), the small and the flat ones dropped. Sizes
// are fractions of the working picture, so any camera size gives the same boxes.
class BlobFinder {
 public:
  static constexpr double kMinHeight = 0.08;   // of the picture's height
  static constexpr double kMinArea = 0.003;    // foreground pixels, of the picture's area
  static constexpr double kPartArea = 0.0008;  // smallest part worth joining
  static constexpr double kJoinGap = 0.06;     // vertical gap between joined parts, of height
  static constexpr double kMaxWidthPerHeight = 1.6;

  // Largest first.
  [[nodiscard]] std::vector<cv::Rect> Find(const cv::Mat& mask);

 private:
  cv::Mat labels_;
  cv::Mat stats_;
  cv::Mat centroids_;
};

}  // namespace tobbel::vision
