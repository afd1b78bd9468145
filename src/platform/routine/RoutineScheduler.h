#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine/Routine.h"

namespace tobbel {

class GameTime;

// Runs the started routines of every behaviour. Routines started while a pass runs take part
// from the next pass on; stopping a routine that is running takes effect when it next waits.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const GameTime& time);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineId Start(Behaviour& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Behaviour& owner);
  void StopEverything();

  // Frame step 3: resumes routines whose wait (seconds, next frame, condition) has elapsed.
  void ResumeTimed();
  // Frame step 7: resumes routines waiting for the end of the frame.
  void ResumeEndOfFrame();

  // The running engine's scheduler, for behaviours starting and stopping their routines;
  // installed and removed by the engine that owns it.
  [[nodiscard]] static RoutineScheduler* CurrentOrNull();
  static void SetCurrent(RoutineScheduler* scheduler);

  [[nodiscard]] size_t RunningCount() const;
  [[nodiscard]] size_t CountOf(const Behaviour& owner) const;
  [[nodiscard]] const GameTime& Time() const { return time_; }
  [[nodiscard]] std::uint64_t PassSerial() const { return serial_; }

 private:
  void Resume(RoutineState& state);
  void Finish(RoutineState& state);
  void Sweep();
  template <class Ready>
  void Pass(Ready ready);

  const GameTime& time_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  std::uint64_t serial_ = 0;
  RoutineId nextId_ = 1;
  int passDepth_ = 0;
};

}  // namespace tobbel
