#pragma once

#include <opencv2/core.hpp>
#include <span>

namespace tobbel::vision {

// The empty room as learnt from the pictures, and what differs from it. Each picture is first
// brought to the room's light (one gain per channel, measured where the last picture showed the
// room), so a lamp switched on or the camera's own exposure does not make everything
// foreground. The room is learnt everywhere except inside the protected boxes, the people being
// followed: a child who stands still is not swallowed, while what nobody follows (a chair moved,
// the place a child has left) fades into the room within a couple of seconds.
class ForegroundModel {
 public:
  // Colour difference (largest of the three channels, 0..255) that counts as foreground.
  static constexpr float kThreshold = 28.0F;
  static constexpr double kRoomRate = 0.03;        // per picture, where the room shows
  static constexpr double kUnfollowedRate = 0.02;  // per picture, foreground nobody follows
  static constexpr int kMotionThreshold = 20;      // channel change between two pictures

  // work: the working-size picture (8-bit, 3 channels). The first picture is taken as the room.
  void Apply(const cv::Mat& work, std::span<const cv::Rect> protectedBoxes);

  // 255 where the picture differs from the room, cleaned of specks.
  [[nodiscard]] const cv::Mat& Mask() const { return mask_; }
  // 255 where the picture changed since the last one.
  [[nodiscard]] const cv::Mat& Motion() const { return motion_; }
  // The picture at the room's light (8-bit, 3 channels).
  [[nodiscard]] const cv::Mat& Compensated() const { return compensated_; }

 private:
  cv::Mat room_;       // 32-bit float, 3 channels
  cv::Mat roomShown_;  // 255 where the last picture showed the room
  cv::Mat frame_;      // this picture at the room's light, float
  cv::Mat compensated_;
  cv::Mat difference_;
  cv::Mat mask_;
  cv::Mat previous_;
  cv::Mat change_;
  cv::Mat motion_;
  cv::Mat learn_;
};

}  // namespace tobbel::vision
