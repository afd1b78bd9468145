#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace tobbel::vision {

// Follows the locked child: the child's colours are learnt at the lock, and in each picture the
// foreground of those colours near the last box is the child. Someone in other clothes walking
// past, even right behind, does not take the box; the nearest person is not simply taken.
class ChildTracker {
 public:
  static constexpr double kLostSeconds = 1.0;
  static constexpr double kSearchSide = 0.6;  // of the box's height, each side
  static constexpr double kSearchUpDown = 0.35;
  static constexpr double kFullColumn = 0.25;     // of the last box's height: a column of the child
  static constexpr double kColumnGap = 0.03;      // thin columns bridged within a run, of height
  static constexpr double kFullRow = 0.1;         // of the run's width: a row of the child
  static constexpr double kMinHeightShare = 0.4;  // of the last height, or it is not the child
  static constexpr double kColourShare = 0.003;  // of the child's pixels, for a colour to be theirs
  static constexpr double kRoomShare = 0.01;     // of the room's pixels, for a colour to be its

  // work: the picture at the room's light; mask: the foreground.
  void Start(const cv::Mat& work, const cv::Mat& mask, const cv::Rect& box, double seconds);
  // The child's box in this picture, or nothing when not seen in it.
  std::optional<cv::Rect> Update(const cv::Mat& work, const cv::Mat& mask, double seconds);
  [[nodiscard]] bool Lost(double seconds) const { return seconds - lastSeen_ > kLostSeconds; }
  [[nodiscard]] const cv::Rect& Box() const { return box_; }

 private:
  static int Bin(const cv::Vec3b& c) {
    return ((c[0] >> 5) * 64) + ((c[1] >> 5) * 8) + (c[2] >> 5);
  }

  std::array<std::uint8_t, 512> colours_{};
  cv::Rect box_;
  double lastSeen_ = 0.0;
  cv::Mat child_;
  std::vector<int> columns_;
};

}  // namespace tobbel::vision
