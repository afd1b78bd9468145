#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "protocol/RecognitionReplies.h"
#include "vision/PoseKeypoints.h"

namespace tobbel::vision {

// What keeps the service from seeing the child while it finds and locks, from one picture and the
// bodies read in it: too dark, nobody, several waving at once, one waving with the head or the
// feet out of the picture (too close), or everyone smaller than a player could be (too far); in
// that order, the first that holds. A finding is told once it has held kHoldSeconds, with every
// picture while it holds, and the clear room once when it has gone, so a picture or two of the
// model's wavering says nothing.
class RoomCheck {
 public:
  static constexpr double kHoldSeconds = 0.5;
  // The picture's mean brightness (0..255) below which it is too dark to read a body in.
  static constexpr double kDark = 45.0;
  // The smallest shoulder-to-hip length a player can have, of the picture's height: a child at
  // about a third of the picture's height has about 0.12 (measured 0.16 on a person of 0.42); the
  // pedestrians of a sixth of the picture's height, about 0.06.
  static constexpr float kSmallest = 0.09F;

  struct Body {
    const Pose* pose = nullptr;
    bool armUp = false;     // a wrist above its elbow
    bool swinging = false;  // a wave under way (a swing turned back)
  };

  [[nodiscard]] static RoomProblem Seen(const cv::Mat& bgr, const std::vector<Body>& bodies);
  // Whether a body is big enough to be a player, in a picture this high.
  [[nodiscard]] static bool PlayerSized(const Pose& pose, int height);

  // The finding to tell with this picture's reply, if any.
  [[nodiscard]] std::optional<RoomProblem> Update(RoomProblem seen, double seconds);
  void Reset();

 private:
  RoomProblem candidate_ = RoomProblem::Clear;
  double candidateSince_ = 0.0;
  RoomProblem told_ = RoomProblem::Clear;
};

}  // namespace tobbel::vision
