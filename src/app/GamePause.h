#pragma once

#include <cstdint>
#include <deque>

#include "platform/core/ClockSource.h"

namespace tobbel {

// Play held while a parent's screen is open: the game clock stands (routines and tweens wait),
// and no movement, from the keys or the camera, reaches the game. Main thread only.
//
// What measures play on the local clock (the HUD's timer, the stars' seconds) asks for the time
// played since a moment, which leaves out every pause in between: the pauses are kept as spans
// of the local clock, the latest ones only (a level sees a few at most). The state is one of the
// game's singletons, so tests start without pauses of an earlier test.
class GamePause {
 public:
  [[nodiscard]] static bool On();
  // Also stops or restarts the game clock of the running engine.
  static void Set(bool on);

  // Milliseconds of the local clock from `since` to now, less the time paused in between; never
  // below 0 (a clock set back reads as no time played).
  [[nodiscard]] static std::int64_t PlayedMilliseconds(const LocalDateTime& since);
  // The same over the two moments given: the pauses kept that fall between them are left out.
  [[nodiscard]] static std::int64_t PlayedBetween(std::int64_t fromMs, std::int64_t toMs);

  // Pauses older than the newest this many are forgotten.
  static constexpr std::size_t kKeptPauses = 64;

 private:
  struct Span {
    std::int64_t from = 0;
    std::int64_t to = 0;
  };
  struct State {
    bool on = false;
    std::int64_t pausedAt = 0;  // local ms when the pause now on began
    std::deque<Span> pauses;    // finished pauses, oldest first
  };
  [[nodiscard]] static State& Get();
  [[nodiscard]] static std::int64_t NowMs();
};

}  // namespace tobbel
