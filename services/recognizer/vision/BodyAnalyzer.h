#pragma once

#include <map>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "protocol/ActionCode.h"
#include "vision/Box.h"
#include "vision/ChildLooks.h"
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
  // The pose model's two threads: a picture well inside a camera frame on a small machine.
  static constexpr int kThreads = 2;
  // Out of sight (out of the picture, behind someone else) this long, the child is looked for
  // before the game is told it is lost: a step out and back, a passer-by in front, the model
  // losing a body in a fast step.
  static constexpr double kSearchSeconds = 3.0;
  // After the game was told, its lock phase still takes the same child back without a wave
  // for this long.
  static constexpr double kRefindSeconds = 10.0;
  // Found again by the detector after this long out of sight, the child's moves are read
  // afresh: the body was lost where it was last read.
  static constexpr double kMovesGapSeconds = 0.25;
  // Back into the picture at its side, the child's first moves are its way back into place.
  static constexpr double kSettleSeconds = 0.6;
  static constexpr float kAtSide = 0.01F;  // a box this near a side edge touches it
  // Several wave at once while more than one waved this recently: the arms do not come down
  // in the same picture.
  static constexpr double kSeveralSeconds = 0.5;
  // A body in other clothes standing still where the child is followed for this long is the
  // child, whose clothes were read with someone in front at the lock (a passer-by in front walks
  // on within a second); still: the hips within kStill of its size.
  static constexpr double kStrangerSeconds = 1.2;
  static constexpr float kStill = 0.3F;
  // Pictures between looks for the lost child in the lock phase.
  static constexpr int kSeekEvery = 3;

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
  // The body among those seen (besides that one) that is the child seen again, if any: the same
  // looks or, when they cannot be read, where the child just was.
  [[nodiscard]] const PoseFollower::Person* SeenAgain(const std::optional<ChildLooks>& looks,
                                                      const Box& place, int besides) const;
  Action Lose(double seconds);
  // How long a body read in other clothes has stood still where it is now.
  double Stranger(const Pose& pose, double seconds);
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
  bool seenLast_ = true;                   // the child was seen in the picture before
  double settledAt_ = 0.0;                 // the child's moves are told from then on
  std::optional<cv::Point2f> strangerAt_;  // where a body in other clothes stands
  double strangerSince_ = 0.0;
  Box childBox_{-1, -1, -1, -1};
  std::optional<ChildLooks> childLooks_;
  Pose childPose_;
  std::optional<ChildLooks> lostLooks_;  // of the child the game was last told lost
  Box lostBox_{-1, -1, -1, -1};
  double lostAt_ = 0.0;
  int pictures_ = 0;
  RoomCheck roomCheck_;
  std::optional<RoomProblem> room_;
};

}  // namespace tobbel::vision
