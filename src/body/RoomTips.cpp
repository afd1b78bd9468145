/*
 * Turns each room finding into one step for the caller: show a line, take it down or do nothing.
 * It draws and speaks nothing itself, and remembers just the line that is up and when one was last
 * shown.
 */
#include "body/RoomTips.h"

namespace tobbel {

std::optional<RoomTips::Line> RoomTips::LineOf(RoomProblem problem) {
  switch (problem) {
    case RoomProblem::Clear:
      break;
    case RoomProblem::NoOne:
      return Line{"请站到摄像头前面来", "yy_roomnoone"};
    case RoomProblem::TooDark:
      return Line{"房间太暗了，请打开灯", "yy_roomdark"};
    case RoomProblem::TooClose:
      return Line{"离得太近了，请往后退一点", "yy_roomclose"};
    case RoomProblem::TooFar:
      return Line{"离得太远了，请往前走一点", "yy_roomfar"};
    case RoomProblem::SeveralWaving:
      return Line{"请只让一个小朋友挥手", "yy_roomseveral"};
  }
  return std::nullopt;
}

bool RoomTips::IsLine(std::string_view text) {
  // Clear is left out because it has no line to dereference; a new problem with a line has to be
  // added here too.
  for (const RoomProblem p : {RoomProblem::NoOne, RoomProblem::TooDark, RoomProblem::TooClose,
                              RoomProblem::TooFar, RoomProblem::SeveralWaving})
    if (LineOf(p)->text == text) return true;
  return false;
}

RoomTips::Step RoomTips::OnCheck(RoomProblem problem, BodyPhase phase, double now) {
  // A finding that comes in play is late: the child is locked, the room did its part.
  if (phase != BodyPhase::Find && phase != BodyPhase::Lock) return {};
  const std::optional<Line> line = LineOf(problem);
  if (!line) return Leave();
  // After a line at 10.0, a finding at 14.9 gives no step and one at 15.0 shows, whatever the
  // problem. Leave keeps this time, so a clear room in between does not shorten the wait.
  if (saidAt_ && now - *saidAt_ < kEverySeconds) return {};
  saidAt_ = now;
  shown_ = line;
  return {Step::Kind::Show, *line};
}

RoomTips::Step RoomTips::Leave() {
  if (!shown_) return {};
  const Step step{Step::Kind::TakeDown, *shown_};
  shown_.reset();
  return step;
}

}  // namespace tobbel
