/*
 * Doubles a remembered step and takes the jitter off the returned pause only, so randomness does
 * not build up from one failure to the next.
 */
#include "recognition/ReconnectBackOff.h"

#include <algorithm>

namespace tobbel {

double ReconnectBackOff::Next(double unit) {
  const double next = step_ == 0.0 ? kFirstSeconds : std::min(step_ * 2.0, kMaxSeconds);
  newStep_ = next != step_;
  step_ = next;
  const double u = std::clamp(unit, 0.0, 1.0);
  // On the third failure the step is 2 s; a unit of 0.5 gives 1.75 s.
  return step_ * (1.0 - kJitter * u);
}

void ReconnectBackOff::Reset() {
  step_ = 0.0;
  newStep_ = false;
}

}  // namespace tobbel
