#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "vision/BodyAnalyzer.h"

namespace tobbel::vision {

// Runs the analysis over stored pictures as the game would ask for it: find until somebody is
// seen, lock until somebody waves, then action until the child is lost, then lock again.
class PhaseRunner {
 public:
  enum class Phase { Find = 1, Lock = 2, Action = 3 };
  // "find", "lock" or "action", as the replay lines and the debug pictures name the phase.
  [[nodiscard]] static const char* Name(Phase phase);

  explicit PhaseRunner(const std::string& modelDir = BodyAnalyzer::DefaultModelDir())
      : analyzer_(modelDir) {}

  struct Frame {
    double seconds = 0.0;
    Phase phase = Phase::Find;
    std::vector<Box> boxes;  // find and lock: the people; action: the child's box
    bool locked = false;
    bool lost = false;
    ActionCode action = ActionCode::None;
    std::vector<Pose> poses;          // the bodies the model read, the locked child alone in action
    std::optional<RoomProblem> room;  // the room check told with a find or lock reply
  };

  Frame Next(const cv::Mat& bgr, double seconds);

 private:
  BodyAnalyzer analyzer_;
  Phase phase_ = Phase::Find;
};

}  // namespace tobbel::vision
