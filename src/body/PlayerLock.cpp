#include "body/PlayerLock.h"

namespace tobbel {

bool PlayerLock::SetPhase(BodyPhase phase) {
  if (phase == phase_) return false;
  phase_ = phase;
  if (phase_ == BodyPhase::Lock) strayLogged_ = false;
  return true;
}

bool PlayerLock::LockShown() {
  if (phase_ != BodyPhase::Locked) return false;
  phase_ = BodyPhase::Action;
  return true;
}

BodyOutcome PlayerLock::OnFind(const FindReply& reply) {
  BodyOutcome out;
  if (!reply.boxes.empty()) out.event = BodyOutcome::Event::Seen;
  out.marks = BodyMarks{reply.boxes, BodyMarkStyle::Searching};
  out.frameMayGo = true;
  return out;
}

BodyOutcome PlayerLock::OnLock(const LockReply& reply) {
  BodyOutcome out;
  if (phase_ != BodyPhase::Lock) {
    out.event = BodyOutcome::Event::StrayLock;
    out.logStray = !strayLogged_;
    strayLogged_ = true;
    // Not an answer to a frame of this phase: the one in flight is still owed.
    return out;
  }
  const bool any = !reply.boxes.empty();
  if (!reply.locked) {
    if (lost_ && lostTip_ && any) {
      lostTip_ = false;
      out.event = BodyOutcome::Event::SeenWhileLost;
    }
    out.marks = BodyMarks{reply.boxes, BodyMarkStyle::Searching};
    out.frameMayGo = true;
    return out;
  }
  out.event = lost_ ? BodyOutcome::Event::FoundAgain : BodyOutcome::Event::Locked;
  lost_ = false;
  lostTip_ = false;
  // Locked: the phase is over, whatever the service says next.
  phase_ = BodyPhase::Locked;
  if (any) {
    out.column = LockReply::SideOf(reply.boxes.front().CentreX());
    out.marks = BodyMarks{reply.boxes, BodyMarkStyle::Locked};
  }
  return out;
}

BodyOutcome PlayerLock::OnAction(const ActionReply& reply, bool frontFacing) {
  BodyOutcome out;
  if (reply.Lost()) {
    out.event = BodyOutcome::Event::Lost;
    lost_ = true;
    lostTip_ = true;
    SetPhase(BodyPhase::Lock);
    out.marks = BodyMarks{{}, BodyMarkStyle::Following};
  } else {
    out.marks = BodyMarks{{reply.box}, BodyMarkStyle::Following};
  }
  // Every code but none is logged as sent, a code the link does not know too.
  if (reply.code != static_cast<std::int32_t>(ActionCode::None)) out.code = reply.code;
  // Also when the player is lost: the service's last word on the move still counts.
  out.move = MoveOf(reply.Action(), frontFacing);
  out.frameMayGo = true;
  return out;
}

std::optional<Move> PlayerLock::MoveOf(ActionCode action, bool frontFacing) {
  switch (action) {
    case ActionCode::StepTowardsPictureLeft:
      return frontFacing ? Move::Right : Move::Left;
    case ActionCode::StepTowardsPictureRight:
      return frontFacing ? Move::Left : Move::Right;
    case ActionCode::Jump:
      return Move::Up;
    case ActionCode::Squat:
      return Move::Down;
    case ActionCode::None:
      break;
  }
  return std::nullopt;
}

}  // namespace tobbel
