#include "platform/frame/FrameLoop.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/core/ManualClock.h"
#include "platform/frame/Engine.h"

namespace tobbel {
namespace {

bool ShouldStop(Engine& engine, const FrameLoop::StopPredicate& stop) {
  return engine.QuitRequested() || (stop && stop());
}

}  // namespace

std::uint64_t FrameLoop::RunFixedStep(Engine& engine, ManualClock& clock, double step,
                                      const StopPredicate& stop) {
  if (!(step > 0.0)) throw std::invalid_argument("FrameLoop: the fixed step must be positive");
  std::uint64_t frames = 0;
  while (!ShouldStop(engine, stop)) {
    // A fresh engine's first frame starts the clock at zero; after that every frame is one
    // step later, also when the engine was stepped by hand before.
    if (engine.Time().FrameCount() > 0) clock.Advance(step);
    engine.Step();
    ++frames;
  }
  return frames;
}

std::uint64_t FrameLoop::RunRealTime(Engine& engine, double fps, const StopPredicate& stop) {
  if (!(fps > 0.0)) throw std::invalid_argument("FrameLoop: the frame rate must be positive");
  using Clock = std::chrono::steady_clock;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  std::uint64_t frames = 0;
  auto next = Clock::now();
  while (!ShouldStop(engine, stop)) {
    engine.Step();
    ++frames;
    next += period;
    // After a stall, carry on from now instead of racing through the missed frames; the
    // game clock already caps one frame's delta.
    const auto now = Clock::now();
    if (next + period < now) next = now;
    std::this_thread::sleep_until(next);
  }
  return frames;
}

}  // namespace tobbel
