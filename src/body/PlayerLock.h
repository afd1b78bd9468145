#pragma once

#include <cstdint>
#include <optional>

#include "app/Move.h"
#include "protocol/RecognitionReplies.h"

namespace tobbel {

// The recognition phases, by the number of the frame code each sends: find bodies, lock on to
// the one who waves, follow the locked child's actions. Locked is the moment between the lock
// and the following, while the game shows the lock.
enum class BodyPhase : std::int32_t { Find = 1, Lock = 2, Locked = -2, Action = 3 };

// What the camera preview shows of a reply: the bodies looked at (large, orange), the locked
// child (large, green) or the child followed in play (small, green); no boxes hides them all.
enum class BodyMarkStyle : std::uint8_t { Searching, Locked, Following };

struct BodyMarks {
  BodyBoxes boxes;
  BodyMarkStyle style = BodyMarkStyle::Searching;
};

// What one reply means to the game.
struct BodyOutcome {
  enum class Event : std::uint8_t {
    None,
    Seen,           // a find reply with someone in it
    SeenWhileLost,  // after a loss, someone is in the picture again (said once a loss)
    Locked,         // the first lock: the level starts
    FoundAgain,     // locked again after a loss: the running level goes on
    Lost,           // the followed child is gone: back to the lock phase
    StrayLock,      // a lock reply outside the lock phase, ignored
  };
  Event event = Event::None;
  // Only a stray lock's first one in a lock phase is worth a log line.
  bool logStray = false;
  std::optional<BodyMarks> marks;      // nullopt: the markers stay as they are
  std::optional<std::int32_t> column;  // a lock's hero column (-1, 0 or 1), from its first box
  std::optional<std::int32_t> code;    // an action code other than none, as sent
  std::optional<Move> move;
  // Every answered frame lets the next go, but a lock: the game lets it go once it has shown it.
  bool frameMayGo = false;
};

// The player lock as a state machine over the typed replies, with no scene, sound or link: the
// phase, the loss and whether the stray lock was logged. A lock reply counts only in the lock
// phase, so a service that keeps saying "locked" cannot restart the level; an action reply
// counts in any phase (the service's last word on a move still counts after a loss).
class PlayerLock {
 public:
  explicit PlayerLock(BodyPhase phase = BodyPhase::Find) : phase_(phase) {}

  [[nodiscard]] BodyPhase Phase() const { return phase_; }
  [[nodiscard]] bool IsLost() const { return lost_; }
  // The phase the game asks for (the guide's end asks for the lock). True when it changed.
  bool SetPhase(BodyPhase phase);
  // The lock has been shown: the following begins. True when it changed the phase.
  bool LockShown();

  [[nodiscard]] BodyOutcome OnFind(const FindReply& reply);
  [[nodiscard]] BodyOutcome OnLock(const LockReply& reply);
  // frontFacing: the camera faces the child, so its picture is mirrored.
  [[nodiscard]] BodyOutcome OnAction(const ActionReply& reply, bool frontFacing);

  // The move an action stands for: sideways steps are named by the picture, so they swap for a
  // front-facing camera (the child steps to its own right, the box moves to the picture's left,
  // the hero goes right). nullopt for none.
  [[nodiscard]] static std::optional<Move> MoveOf(ActionCode action, bool frontFacing);

 private:
  BodyPhase phase_;
  bool lost_ = false;
  bool lostTip_ = false;      // the "seen again" voice is still to come for this loss
  bool strayLogged_ = false;  // since the last lock phase began
};

}  // namespace tobbel
