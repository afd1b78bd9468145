#pragma once

#include <cstdint>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <utility>
#include <vector>

#include "vision/PhaseRunner.h"

namespace tobbel {

// How the vision did on one clip of made footage.
struct FootageScore {
  int moves = 0;            // the truth's moves, the waves left out
  int reported = 0;         // actions the vision reported
  int found = 0;            // moves whose own action came in time
  int jumpsAsSquats = 0;    // jumps answered with a squat
  int locks = 0;            // times a lock was taken in the lock phase
  double lockDelay = -1.0;  // the first lock after the wave's start; negative: no lock

  [[nodiscard]] double Precision() const {
    return reported > 0 ? static_cast<double>(found) / reported : 1.0;
  }
  [[nodiscard]] double Recall() const {
    return moves > 0 ? static_cast<double>(found) / moves : 1.0;
  }
  void Add(const FootageScore& s) {
    moves += s.moves;
    reported += s.reported;
    found += s.found;
    jumpsAsSquats += s.jumpsAsSquats;
    locks += s.locks;
  }
};

// The action a scripted move should bring.
inline ActionCode ActionOfMove(const std::string& move) {
  if (move == "jump") return ActionCode::Jump;
  if (move == "squat") return ActionCode::Squat;
  if (move == "left") return ActionCode::StepTowardsPictureRight;  // the child's own left
  if (move == "right") return ActionCode::StepTowardsPictureLeft;
  return ActionCode::None;
}

// Runs footage (anything with Frames(), Seconds(frame), Truth() of moves with seconds and move,
// and Draw(frame, bgr)) through the vision as the game asks for it (find, lock, action), each
// picture through JPEG at quality 75, and scores it: a move is found when its own action comes
// within `within` seconds of its start; every other action counts against precision.
template <class Footage>
FootageScore JudgeFootage(Footage& footage, double within = 1.0) {
  vision::PhaseRunner runner;
  std::vector<std::pair<double, ActionCode>> actions;
  double lockedAt = -1.0;
  bool wasLocked = false;
  FootageScore s;
  cv::Mat picture;
  std::vector<std::uint8_t> jpeg;
  for (int f = 0; f < footage.Frames(); ++f) {
    footage.Draw(f, picture);
    cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
    const vision::PhaseRunner::Frame seen =
        runner.Next(cv::imdecode(jpeg, cv::IMREAD_COLOR), footage.Seconds(f));
    const bool locked = seen.phase == vision::PhaseRunner::Phase::Lock && seen.locked;
    if (locked && !wasLocked) ++s.locks;
    wasLocked = locked;
    if (locked && lockedAt < 0) lockedAt = seen.seconds;
    if (seen.action != ActionCode::None) actions.emplace_back(seen.seconds, seen.action);
  }
  s.reported = static_cast<int>(actions.size());
  std::vector<bool> used(actions.size(), false);
  for (const auto& m : footage.Truth()) {
    if (m.move == "wave") {
      if (lockedAt >= m.seconds) s.lockDelay = lockedAt - m.seconds;
      continue;
    }
    ++s.moves;
    const auto inTime = [&](std::size_t i) {
      return actions[i].first >= m.seconds && actions[i].first <= m.seconds + within;
    };
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (used[i] || actions[i].second != ActionOfMove(m.move) || !inTime(i)) continue;
      used[i] = true;
      ++s.found;
      break;
    }
    if (m.move != "jump") continue;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (actions[i].second == ActionCode::Squat && inTime(i)) {
        ++s.jumpsAsSquats;
        break;
      }
    }
  }
  return s;
}

}  // namespace tobbel
