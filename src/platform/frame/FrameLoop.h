#pragma once

#include <cstdint>
#include <functional>

namespace tobbel {

class Engine;
class ManualClock;

// Drives Engine::Step until the engine is asked to quit or the stop predicate says so. Both
// are checked before every frame, so a predicate that holds at once runs no frame.
class FrameLoop {
 public:
  using StopPredicate = std::function<bool()>;

  static constexpr double kDefaultFps = 60.0;

  // Frames of exactly step seconds on a clock that only moves when told: tests and
  // reproducible headless runs. Returns the frames run.
  static std::uint64_t RunFixedStep(Engine& engine, ManualClock& clock, double step,
                                    const StopPredicate& stop);

  // Frames paced on the real clock at fps, sleeping between them; the engine's own clock
  // source measures the time. Returns the frames run.
  static std::uint64_t RunRealTime(Engine& engine, double fps, const StopPredicate& stop);
};

}  // namespace tobbel
