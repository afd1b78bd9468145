#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tobbel {

// How long each camera frame spends on each stage of its way to the hero, so the game can tell
// a family when the computer is too slow. The camera marks a frame as it takes the picture and
// when it is encoded, the link when it is on the wire and when its reply is in, the reply's
// handler when it is handled and when it moved the hero. The link is ordered, so each mark goes
// to the oldest frame in flight without it. Times are the steady clock's, in seconds.
//
// Thread-safe: the link's marks come from its network thread.
class FrameStages {
 public:
  enum Stage : std::size_t { Taken, Encoded, Sent, Replied, Handled, Hero, kStages };
  static constexpr std::size_t kKept = 512;   // finished frames kept for Take
  static constexpr std::size_t kRecent = 30;  // the frames behind the plain figure
  static constexpr std::size_t kMaxOpen = 16;

  struct Frame {
    std::uint64_t number = 0;  // from 1, in the order taken
    double gameTime = 0.0;     // the game time of the frame that took the picture
    std::array<std::optional<double>, kStages> at;
  };

  [[nodiscard]] static FrameStages& Shared();
  [[nodiscard]] static double Now();

  // The clock defaults to Now; tests hand in their own.
  explicit FrameStages(std::function<double()> clock = &Now) : clock_(std::move(clock)) {}

  // A picture taken for sending, at this game time.
  void Begin(double gameTime);
  void Mark(Stage stage);
  // A frame that will get no more marks (sent nowhere, or its reply never comes).
  void Abandon();
  // The frames handled since the last call, oldest first.
  [[nodiscard]] std::vector<Frame> Take();
  // The plain figure: the median time from the picture taken to its reply handled (and the hero
  // moved, when it did) over the last kRecent frames; none before a reply.
  [[nodiscard]] std::optional<double> CameraToHeroSeconds() const;
  void Clear();

 private:
  std::function<double()> clock_;
  mutable std::mutex mutex_;
  std::deque<Frame> open_;
  std::deque<Frame> done_;
  std::deque<double> recent_;
  std::uint64_t next_ = 1;
};

}  // namespace tobbel
