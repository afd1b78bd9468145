#pragma once

#include <map>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "protocol/ActionCode.h"
#include "vision/Box.h"
#include "vision/MoveDetector.h"
#include "vision/PoseFollower.h"
#include "vision/RoomCheck.h"
#include "vision/WaveDetector.h"

namespace tobbel::vision {

// What the stand-in service sees in each camera picture, by the phase the game is in: the
// people (find), whether one of them waved and is now the locked child (lock), and the locked
// child's box and move (action). Everything is read from the bodies' keypoints, which the pose
// model gives for moving and still people alike.
class BodyAnalyzer {
 public:
  static constexpr std::size_t kMaxBoxes = PoseFollower::kMostPeople;
  static constexpr int kDetectorEvery = 10;  // pictures between looks for more people
  static constexpr double kLostSeconds = 0.5;
  // The pose model's two threads: a picture well inside a camera frame on a small machine.
  static constexpr int kThreads = 2;
  // The child's clothes, in chromaticity (lamps change brightness, not this): a read further
  // than this from them is another body crossing in front.
  static constexpr float kColourChange = 0.12F;
  static constexpr double kHiddenSeconds = 2.0;  // behind someone else, at most

  // Throws std::runtime_error naming the file when the pose model is missing.
  explicit BodyAnalyzer(const std::string& modelDir);

  struct Lock {
    bool locked = false;
    std::vector<Box> boxes;  // the locked child first when locked
  };
  struct Action {
    bool lost = false;  // the box is then four -1
    Box box;
    ActionCode action = ActionCode::None;
  };

  // bgr: a camera picture as OpenCV decodes it; seconds: when it was taken (rising).
  std::vector<Box> Find(const cv::Mat& bgr, double seconds);
  Lock LockPhase(const cv::Mat& bgr, double seconds);
  Action ActionPhase(const cv::Mat& bgr, double seconds);

  // The room check to tell with the last find or lock reply, if any (RoomCheck); none in play.
  [[nodiscard]] std::optional<RoomProblem> Room() const { return room_; }

  // The bodies seen in the last picture, for the debug pictures.
  [[nodiscard]] const std::vector<PoseFollower::Person>& People() const {
    return follower_.People();
  }

  // Where the model is: beside the installed program (../share/tobbel/Model), else the build's.
  static std::string DefaultModelDir();

 private:
  void Observe(const cv::Mat& bgr, bool lookForMore);
  // The wave detectors of the people in view, brought up to this picture; the room checked.
  void Watch(const cv::Mat& bgr, double seconds);
  [[nodiscard]] std::vector<Box> Boxes() const;

  PoseFollower follower_;
  cv::Mat rgb_;
  std::map<int, WaveDetector> waves_;
  MoveDetector moves_;
  bool locked_ = false;
  int child_ = 0;
  double childSeenAt_ = 0.0;
  Box childBox_{-1, -1, -1, -1};
  std::optional<cv::Vec2f> childColour_;
  Pose childPose_;
  int pictures_ = 0;
  RoomCheck roomCheck_;
  std::optional<RoomProblem> room_;
};

}  // namespace tobbel::vision
