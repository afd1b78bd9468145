#pragma once

namespace tobbel {

// One camera frame in flight on the link: a frame may go once the service has answered the last
// one (or, for a lock, once the game has shown it), or when no answer came for kReplyFallback
// seconds, so a reply that never comes cannot stop the stream for good. Times are the game
// clock's seconds. Main thread only.
class FrameGate {
 public:
  static constexpr double kReplyFallback = 10.0;

  [[nodiscard]] bool MayGo(double now) const { return open_ || now - sentAt_ > kReplyFallback; }
  // A frame went at `now`: the next waits for its answer.
  void Sent(double now) {
    open_ = false;
    sentAt_ = now;
  }
  // The answer is in (or nothing is owed any more): the next frame may go.
  void Open() { open_ = true; }
  [[nodiscard]] bool IsOpen() const { return open_; }
  [[nodiscard]] double SentAt() const { return sentAt_; }

 private:
  bool open_ = true;
  double sentAt_ = 0.0;
};

}  // namespace tobbel
