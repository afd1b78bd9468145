#pragma once

#include <cstdint>

#include "platform/core/ClockSource.h"

namespace tobbel {

// The three faces of time for one frame, all taken from one ClockSource at the frame's start:
// the game clock (scaled by TimeScale), the unscaled real clock, and the local date-time.
class GameTime {
 public:
  explicit GameTime(const ClockSource& source);

  // Reads the source once for the new frame.
  void BeginFrame();

  [[nodiscard]] double Time() const { return time_; }           // game seconds since start
  [[nodiscard]] float DeltaTime() const { return deltaTime_; }  // game seconds this frame
  [[nodiscard]] double UnscaledTime() const { return unscaledTime_; }
  // The game clock without its time scale (a stall still capped): what goes on while the game
  // is held, such as a script's key presses, which a remote's would be.
  [[nodiscard]] double RunningTime() const { return runningTime_; }
  [[nodiscard]] float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  [[nodiscard]] std::uint64_t FrameCount() const { return frameCount_; }
  [[nodiscard]] float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0F ? 0.0F : scale; }
  [[nodiscard]] LocalDateTime LocalNow() const { return source_.LocalNow(); }
  [[nodiscard]] const ClockSource& Source() const { return source_; }

  // The running engine's clock, for parts below the engine (tweens, camera, audio); installed
  // and removed by the engine that owns it.
  [[nodiscard]] static const GameTime* CurrentOrNull();
  static void SetCurrent(const GameTime* time);

  // A stall (debugger, suspended laptop) advances the game clock by at most this much.
  static constexpr float kMaxDeltaTime = 1.0F / 3.0F;

 private:
  const ClockSource& source_;
  double startReal_;
  double lastReal_;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double runningTime_ = 0.0;
  float deltaTime_ = 0.0F;
  float unscaledDeltaTime_ = 0.0F;
  float timeScale_ = 1.0F;
  std::uint64_t frameCount_ = 0;
};

}  // namespace tobbel
