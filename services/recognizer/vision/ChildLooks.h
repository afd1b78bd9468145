#pragma once

#include <opencv2/core.hpp>
#include <optional>

#include "vision/PoseKeypoints.h"

namespace tobbel::vision {

// How the locked child looks, to know the child again after losing sight of it: the clothes of
// the trunk, in chromaticity (lamps change brightness, not this), and the body's size. Another
// body crossing in front, or walking by, has other clothes or another size.
class ChildLooks {
 public:
  // A read further than this from the child's clothes is another body.
  static constexpr float kColourChange = 0.12F;
  // The child's size (shoulders to hips) comes back within this factor: a step nearer or
  // further, the model's wavering on a body coming back into the picture.
  static constexpr float kSizeChange = 1.5F;
  static constexpr float kPartlyCovered = 0.5F;  // of kColourChange

  // The looks of a body in an RGB picture; empty when its trunk is not in view.
  static std::optional<ChildLooks> Of(const cv::Mat& rgb, const Pose& pose);

  // Whether these clothes are another body's.
  [[nodiscard]] bool OtherClothes(const ChildLooks& seen) const;
  // Whether these clothes are partly another body's: someone crossing in front begins to cover
  // the child, and the keypoints read then are pulled towards them.
  [[nodiscard]] bool PartlyCovered(const ChildLooks& seen) const;
  // Whether a body read with these looks is the child: the same clothes and about the same size.
  [[nodiscard]] bool Same(const ChildLooks& seen) const;
  // Brings the looks slowly towards those seen on the child (the room's light drifts).
  void Follow(const ChildLooks& seen);

 private:
  cv::Vec2f colour_;
  float size_ = 1.0F;  // of the picture's height
};

}  // namespace tobbel::vision
