/*
 * Turns one reading of the clock source per frame into the scaled, capped and real times that
 * callers read until the next frame.
 */
#include "platform/core/GameTime.h"

#include <algorithm>

namespace tobbel {
namespace {
const GameTime* current = nullptr;
}  // namespace

const GameTime* GameTime::CurrentOrNull() {
  return current;
}

void GameTime::SetCurrent(const GameTime* time) {
  current = time;
}

GameTime::GameTime(const ClockSource& source)
    : source_(source), startReal_(source.RealSeconds()), lastReal_(startReal_) {}

void GameTime::BeginFrame() {
  const double now = source_.RealSeconds();
  // The first frame has no duration: the clock starts with it.
  const double real = frameCount_ == 0 ? 0.0 : std::max(0.0, now - lastReal_);
  lastReal_ = now;
  unscaledTime_ = now - startReal_;
  unscaledDeltaTime_ = static_cast<float>(real);
  // After a 2 s stall at scale 0.5, step is 1/3: time_ gains about 0.167, runningTime_ about
  // 0.333.
  const float step = std::min(unscaledDeltaTime_, kMaxDeltaTime);
  deltaTime_ = step * timeScale_;
  time_ += deltaTime_;
  runningTime_ += step;
  ++frameCount_;
}

}  // namespace tobbel
