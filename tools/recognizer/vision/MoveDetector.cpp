/*
 * Turns the child's box over time into single moves by comparing it with a resting box. A move is
 * reported once; after that Update answers None until the child has settled or a time limit
 * passes, and the box of that moment becomes the new rest. Times must not run backwards, since old
 * boxes are dropped by age.
 */
#include "vision/MoveDetector.h"

#include <algorithm>
#include <cmath>

namespace tobbel::vision {

void MoveDetector::Reset() {
  rest_.reset();
  recent_.clear();
  moving_ = false;
}

bool MoveDetector::AtRest(double seconds) const {
  // Too short a history proves nothing, so the kept boxes must span nine tenths of kRestSeconds.
  if (recent_.empty() || seconds - recent_.front().first < kRestSeconds * 0.9) return false;
  float top[2] = {recent_.front().second.y1, recent_.front().second.y1};
  float feet[2] = {recent_.front().second.y2, recent_.front().second.y2};
  float middle[2] = {recent_.front().second.CenterX(), recent_.front().second.CenterX()};
  for (const auto& [when, b] : recent_) {
    top[0] = std::min(top[0], b.y1);
    top[1] = std::max(top[1], b.y1);
    feet[0] = std::min(feet[0], b.y2);
    feet[1] = std::max(feet[1], b.y2);
    middle[0] = std::min(middle[0], b.CenterX());
    middle[1] = std::max(middle[1], b.CenterX());
  }
  // Needs rest_ to be set; Update calls this only after its first box. The floor keeps a flat box
  // from making the limit zero.
  const float spread = kRestSpread * std::max(rest_->Height(), 0.01F);
  return top[1] - top[0] < spread && feet[1] - feet[0] < spread && middle[1] - middle[0] < spread;
}

ActionCode MoveDetector::Update(const Box& box, double seconds) {
  recent_.emplace_back(seconds, box);
  // The box just added has age zero, so the loop stops before the list is empty.
  while (recent_.front().first < seconds - kRestSeconds)
    recent_.pop_front();
  if (!rest_) {
    rest_ = box;
    return ActionCode::None;
  }
  if (moving_) {
    const double since = seconds - movedAt_;
    if ((since >= kMinMoveSeconds && AtRest(seconds)) || since >= kMaxMoveSeconds) {
      // Rest moves to where the child ended up, so walking back later counts as a step the other
      // way.
      rest_ = box;
      moving_ = false;
    }
    return ActionCode::None;
  }
  const float h = std::max(rest_->Height(), 0.01F);
  // Picture y grows downwards, so rising is positive. With rest from 0.3 to 0.9 and feet now at
  // 0.84, feetUp is 0.06 / 0.6 = 0.1.
  const float feetUp = (rest_->y2 - box.y2) / h;
  const float headUp = (rest_->y1 - box.y1) / h;
  // Measured in picture widths, not in body heights like the two above.
  const float sideways = box.CenterX() - rest_->CenterX();
  ActionCode action = ActionCode::None;
  // Jump and squat are tried before the step, so a jump that also drifts sideways is still a jump.
  if (feetUp > kJumpFeet && headUp > kJumpHead) {
    action = ActionCode::Jump;
  } else if (-headUp > kSquatHead && std::abs(feetUp) < kSquatFeet) {
    action = ActionCode::Squat;
  } else if (std::abs(sideways) > kStep) {
    action = sideways < 0 ? ActionCode::StepChildRight : ActionCode::StepChildLeft;
  }
  if (action != ActionCode::None) {
    moving_ = true;
    movedAt_ = seconds;
    return action;
  }
  // A child who stays put drifts a little (the box breathes): rest follows while at rest, from
  // the oldest picture of the resting spell, so the first pictures of a move are not taken in.
  if (AtRest(seconds)) rest_ = recent_.front().second;
  return action;
}

}  // namespace tobbel::vision
