#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "body/PlayerLock.h"
#include "protocol/RecognitionReplies.h"

namespace tobbel {

// When the room check's findings are said: on the bottom tip line and in the voice, while the
// game finds and locks, at most once every kEverySeconds of game time whatever the problem, so a
// service that repeats its finding with every picture does not chatter. A clear room takes the
// tip down.
class RoomTips {
 public:
  static constexpr double kEverySeconds = 5.0;

  struct Line {
    std::string_view text;
    std::string_view voice;
    bool operator==(const Line&) const = default;
  };
  struct Step {
    enum class Kind : std::uint8_t { None, Show, TakeDown };
    Kind kind = Kind::None;
    Line line;  // Show: what to show and say; TakeDown: what was shown
  };

  // The tip and the spoken line of a problem; nullopt for a clear room.
  [[nodiscard]] static std::optional<Line> LineOf(RoomProblem problem);

  // Whether a tip line's text is one of the room's own.
  [[nodiscard]] static bool IsLine(std::string_view text);

  [[nodiscard]] Step OnCheck(RoomProblem problem, BodyPhase phase, double now);
  // Finding and locking are over (a lock, or the game asked for another phase): the tip goes.
  [[nodiscard]] Step Leave();
  [[nodiscard]] bool Up() const { return shown_.has_value(); }

 private:
  std::optional<Line> shown_;  // the line up now
  std::optional<double> saidAt_;
};

}  // namespace tobbel
