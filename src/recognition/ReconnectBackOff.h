#pragma once

namespace tobbel {

// The pause before the next connect to the recognition service after a failure: 0.5 s, doubling
// with each failure in a row up to 8 s, each pause taken at random from the upper quarter below
// its step (so games that lost one service together do not come back in step). A handled reply
// resets it. Plain code: the caller gives the random fraction.
class ReconnectBackOff {
 public:
  static constexpr double kFirstSeconds = 0.5;
  static constexpr double kMaxSeconds = 8.0;
  static constexpr double kJitter = 0.25;  // a pause is its step less up to this fraction

  // The pause after one more failure; unit in [0, 1) picks the jitter.
  [[nodiscard]] double Next(double unit);
  // The step of the last pause; 0 before the first.
  [[nodiscard]] double Step() const { return step_; }
  // true when the last Next began a new step (the first, or a doubling short of the ceiling).
  [[nodiscard]] bool NewStep() const { return newStep_; }
  void Reset();

 private:
  double step_ = 0.0;
  bool newStep_ = false;
};

}  // namespace tobbel
