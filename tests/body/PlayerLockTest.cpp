// The player lock over sequences of typed replies: the lock with its column, the loss, the
// child found again without a new start, the "seen again" voice once a loss, and stray replies
// outside their phase; with no scene, link or sound.
#include "body/PlayerLock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tobbel {
namespace {

using Event = BodyOutcome::Event;

// One step of a sequence: what the game or the service does, and what the lock must make of it.
struct Step {
  // Lock and Locked are the same reply with its flag false or true, and Lost is an action reply
  // with the lost box. Phase and Shown are calls from the game that give no outcome. The rows use
  // designated initializers, which must follow the order of these members, so a new member belongs
  // where the rows can name it in turn.
  enum class Kind { Phase, Find, Lock, Locked, Action, Lost, Shown } kind = Kind::Find;
  // The column runs against the centre: 0.2 is expected to give 1, 0.5 gives 0 and 0.8 gives -1.
  float centre = 0.5F;  // of the one box a find, lock or action reply carries
  // False sends an empty list with a find or lock reply and a default box with an action reply. A
  // Lost step ignores it.
  bool withBox = true;
  std::int32_t code = -1;  // an action's code
  // Expected:
  Event event = Event::None;
  // Compared after every step, Phase and Shown included, so a row must state it whenever the lock
  // is outside Find.
  BodyPhase phaseAfter = BodyPhase::Find;
  // False in the table for each Locked reply, accepted or stray, and for a plain Lock that arrives
  // in the Find phase. A plain Lock in the Lock phase lets the frame go.
  bool frameMayGo = true;
  // None is not the same as column 0: a lock without boxes has no column, while a box in the
  // middle has column 0.
  std::optional<std::int32_t> column = std::nullopt;
  // Independent of the event: a reply that reports a loss can still carry a move.
  std::optional<Move> move = std::nullopt;
  // Stray replies give the StrayLock event each time, but this flag only the first time. A loss
  // makes it due again.
  bool logStray = false;
  BodyPhase phase = BodyPhase::Lock;  // for Kind::Phase
};

// Only the centre varies; the box reaches 0.1 to either side of it, so 0.5 gives 0.4, 0.1, 0.6,
// 0.9.
BodyBox BoxAt(float centre) {
  return {centre - 0.1F, 0.1F, centre + 0.1F, 0.9F};
}

// Turns a step into one call on the lock. Phase and Shown return a default outcome, which the test
// does not look at.
BodyOutcome Feed(PlayerLock& lock, const Step& s) {
  const BodyBoxes boxes = s.withBox ? BodyBoxes{BoxAt(s.centre)} : BodyBoxes{};
  switch (s.kind) {
    case Step::Kind::Phase:
      lock.SetPhase(s.phase);
      return {};
    case Step::Kind::Shown:
      lock.LockShown();
      return {};
    case Step::Kind::Find:
      return lock.OnFind({boxes});
    case Step::Kind::Lock:
      return lock.OnLock({false, boxes});
    case Step::Kind::Locked:
      return lock.OnLock({true, boxes});
    case Step::Kind::Action:
      return lock.OnAction({s.withBox ? BoxAt(s.centre) : BodyBox{}, s.code}, false);
    case Step::Kind::Lost:
      // The code travels with the lost box, so a row can check what becomes of a move sent along
      // with a loss.
      return lock.OnAction({ActionReply::kLostBox, s.code}, false);
  }
  // The switch has no default, so a compiler can warn when a new Kind is not handled; this return
  // only covers a value outside the enum.
  return {};
}

// The steps share one lock and build on each other, so their order matters, and removing one
// changes what the later ones mean.
struct Sequence {
  // Also becomes the end of the test's name, so it must be unique here and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Sequence. Failures then show the name instead of raw bytes.
void PrintTo(const Sequence& s, std::ostream* os) {
  *os << s.name;
}

using K = Step::Kind;
constexpr BodyPhase kFind = BodyPhase::Find;
constexpr BodyPhase kLock = BodyPhase::Lock;
constexpr BodyPhase kLocked = BodyPhase::Locked;
constexpr BodyPhase kAction = BodyPhase::Action;

class PlayerLockTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(PlayerLockTest, EachReplyOfTheSequenceMeansWhatItShould) {
  // New for each sequence and expected to start in Find, which the sequences without a first Phase
  // step rely on.
  PlayerLock lock;
  int i = 0;
  for (const Step& s : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    const BodyOutcome out = Feed(lock, s);
    EXPECT_EQ(lock.Phase(), s.phaseAfter);
    // These two return no outcome to compare; their effect shows in the phase alone.
    if (s.kind == K::Phase || s.kind == K::Shown) continue;
    EXPECT_EQ(out.event, s.event);
    EXPECT_EQ(out.frameMayGo, s.frameMayGo);
    // The whole optional is compared, so a column where none is expected fails too.
    EXPECT_EQ(out.column, s.column);
    EXPECT_EQ(out.move, s.move);
    EXPECT_EQ(out.logStray, s.logStray);
  }
}

// Each sequence runs as a test of its own. The one with two losses shows how the events are told
// apart: the first lock gives Locked, a lock after a loss gives FoundAgain. While lost, a reply
// without a box gives no event and does not use up SeenWhileLost; the first with a box gives it,
// and the next with a box does not. The codes 20001, 20003 and 20004 must give Left, Up and Down,
// and 20005 and -1 no move.
INSTANTIATE_TEST_SUITE_P(
    Replies, PlayerLockTest,
    ::testing::Values(
        Sequence{"find_then_lock_then_follow",
                 {{.kind = K::Find, .event = Event::Seen, .phaseAfter = kFind},
                  {.kind = K::Find, .withBox = false, .phaseAfter = kFind},
                  {.kind = K::Phase, .phaseAfter = kLock, .phase = kLock},
                  {.kind = K::Lock, .phaseAfter = kLock},
                  {.kind = K::Locked,
                   .centre = 0.2F,
                   .event = Event::Locked,
                   .phaseAfter = kLocked,
                   .frameMayGo = false,
                   .column = 1},
                  {.kind = K::Shown, .phaseAfter = kAction},
                  {.kind = K::Action, .code = 20003, .phaseAfter = kAction, .move = Move::Up}}},
        Sequence{"a_lock_without_boxes_has_no_column",
                 {{.kind = K::Phase, .phaseAfter = kLock, .phase = kLock},
                  {.kind = K::Locked,
                   .withBox = false,
                   .event = Event::Locked,
                   .phaseAfter = kLocked,
                   .frameMayGo = false}}},
        Sequence{
            "stray_locks_before_the_phase_are_logged_once_and_owe_the_frame",
            {{.kind = K::Locked,
              .event = Event::StrayLock,
              .phaseAfter = kFind,
              .frameMayGo = false,
              .logStray = true},
             {.kind = K::Lock, .event = Event::StrayLock, .phaseAfter = kFind, .frameMayGo = false},
             {.kind = K::Phase, .phaseAfter = kLock, .phase = kLock},
             {.kind = K::Locked,
              .centre = 0.8F,
              .event = Event::Locked,
              .phaseAfter = kLocked,
              .frameMayGo = false,
              .column = -1}}},
        Sequence{"a_service_that_keeps_saying_locked_locks_once",
                 {{.kind = K::Phase, .phaseAfter = kLock, .phase = kLock},
                  {.kind = K::Locked,
                   .event = Event::Locked,
                   .phaseAfter = kLocked,
                   .frameMayGo = false,
                   .column = 0},
                  {.kind = K::Locked,
                   .event = Event::StrayLock,
                   .phaseAfter = kLocked,
                   .frameMayGo = false,
                   .logStray = true},
                  {.kind = K::Shown, .phaseAfter = kAction},
                  {.kind = K::Locked,
                   .event = Event::StrayLock,
                   .phaseAfter = kAction,
                   .frameMayGo = false}}},
        Sequence{"lost_then_seen_once_then_found_again_without_a_start",
                 {{.kind = K::Phase, .phaseAfter = kLock, .phase = kLock},
                  {.kind = K::Locked,
                   .event = Event::Locked,
                   .phaseAfter = kLocked,
                   .frameMayGo = false,
                   .column = 0},
                  {.kind = K::Shown, .phaseAfter = kAction},
                  // The service's last word on the move still counts.
                  {.kind = K::Lost,
                   .code = 20001,
                   .event = Event::Lost,
                   .phaseAfter = kLock,
                   .move = Move::Left},
                  {.kind = K::Lock, .withBox = false, .phaseAfter = kLock},
                  {.kind = K::Lock, .event = Event::SeenWhileLost, .phaseAfter = kLock},
                  {.kind = K::Lock, .phaseAfter = kLock},
                  {.kind = K::Locked,
                   .centre = 0.8F,
                   .event = Event::FoundAgain,
                   .phaseAfter = kLocked,
                   .frameMayGo = false,
                   .column = -1},
                  {.kind = K::Shown, .phaseAfter = kAction},
                  // A second loss: the voice is due again.
                  {.kind = K::Lost, .event = Event::Lost, .phaseAfter = kLock},
                  {.kind = K::Lock, .event = Event::SeenWhileLost, .phaseAfter = kLock}}},
        Sequence{"a_stray_lock_after_a_loss_is_logged_again",
                 {{.kind = K::Phase, .phaseAfter = kLock, .phase = kLock},
                  {.kind = K::Locked,
                   .event = Event::Locked,
                   .phaseAfter = kLocked,
                   .frameMayGo = false,
                   .column = 0},
                  {.kind = K::Locked,
                   .event = Event::StrayLock,
                   .phaseAfter = kLocked,
                   .frameMayGo = false,
                   .logStray = true},
                  {.kind = K::Shown, .phaseAfter = kAction},
                  {.kind = K::Lost, .event = Event::Lost, .phaseAfter = kLock},
                  {.kind = K::Locked,
                   .event = Event::FoundAgain,
                   .phaseAfter = kLocked,
                   .frameMayGo = false,
                   .column = 0},
                  {.kind = K::Locked,
                   .event = Event::StrayLock,
                   .phaseAfter = kLocked,
                   .frameMayGo = false,
                   .logStray = true}}},
        Sequence{"actions_count_in_any_phase_and_unknown_codes_move_nothing",
                 {{.kind = K::Action, .code = 20004, .phaseAfter = kFind, .move = Move::Down},
                  {.kind = K::Action, .code = 20005, .phaseAfter = kFind},
                  {.kind = K::Action, .code = -1, .phaseAfter = kFind}}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PlayerLockMoves, SidewaysStepsSwapForAFrontCameraAndTheCodeIsKeptAsSent) {
  struct Case {
    ActionCode action;
    // Only the sideways steps depend on this: left becomes right and right becomes left, while a
    // jump stays Up even with it set.
    bool front;
    std::optional<Move> move;
  };
  const Case cases[] = {
      {ActionCode::StepTowardsPictureLeft, false, Move::Left},
      {ActionCode::StepTowardsPictureLeft, true, Move::Right},
      {ActionCode::StepTowardsPictureRight, false, Move::Right},
      {ActionCode::StepTowardsPictureRight, true, Move::Left},
      {ActionCode::Jump, true, Move::Up},
      {ActionCode::Squat, false, Move::Down},
      {ActionCode::None, true, std::nullopt},
  };
  for (const Case& c : cases) {
    // Static, so the mapping is checked without a lock or a phase.
    EXPECT_EQ(PlayerLock::MoveOf(c.action, c.front), c.move)
        << static_cast<int>(c.action) << (c.front ? " front" : " back");
  }
  // Started directly in Action, which spares the steps through Lock and Locked.
  PlayerLock lock(BodyPhase::Action);
  // A code without a move is still handed on, so it can be logged, while -1 counts as no code and
  // comes back empty.
  EXPECT_EQ(lock.OnAction({BoxAt(0.5F), 20005}, false).code, 20005) << "unknown, still logged";
  EXPECT_EQ(lock.OnAction({BoxAt(0.5F), -1}, false).code, std::nullopt);
}

}  // namespace
}  // namespace tobbel
