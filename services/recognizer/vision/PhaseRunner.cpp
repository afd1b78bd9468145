/*
 * Steps through the phases one picture at a time: the current phase picks which analyzer call
 * reads the picture, and that call's result sets the phase for the next one. Pictures must come in
 * order, since the phase and the analyzer carry over between calls.
 */
#include "vision/PhaseRunner.h"

namespace tobbel::vision {

const char* PhaseRunner::Name(Phase phase) {
  switch (phase) {
    case Phase::Find:
      return "find";
    case Phase::Lock:
      return "lock";
    case Phase::Action:
      return "action";
  }
  return "?";
}

PhaseRunner::Frame PhaseRunner::Next(const cv::Mat& bgr, double seconds) {
  Frame frame;
  frame.seconds = seconds;
  // Taken before the switch can move phase_, so a picture that brings a change is still reported
  // under the phase that read it.
  frame.phase = phase_;
  switch (phase_) {
    case Phase::Find:
      frame.boxes = analyzer_.Find(bgr, seconds);
      if (!frame.boxes.empty()) phase_ = Phase::Lock;
      break;
    case Phase::Lock: {
      BodyAnalyzer::Lock lock = analyzer_.LockPhase(bgr, seconds);
      frame.locked = lock.locked;
      frame.boxes = std::move(lock.boxes);
      if (lock.locked) phase_ = Phase::Action;
      break;
    }
    case Phase::Action: {
      const BodyAnalyzer::Action action = analyzer_.ActionPhase(bgr, seconds);
      frame.locked = !action.lost;
      frame.lost = action.lost;
      frame.boxes = {action.box};
      frame.action = action.action;
      if (action.lost) phase_ = Phase::Lock;
      break;
    }
  }
  frame.room = analyzer_.Room();
  for (const PoseFollower::Person& p : analyzer_.People())
    frame.poses.push_back(p.pose);
  return frame;
}

}  // namespace tobbel::vision
