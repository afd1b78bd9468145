#pragma once

#include "platform/scene/Vector3.h"

namespace tobbel {

// The path of a position shake: a zig-zag through random points around the start, about
// `vibrato` points per second, each roughly opposite the one before (`randomness` degrees
// spread the turn), the last segment running back to the start. Every offset stays within
// `strength` on each axis; with fadeOut the points shrink linearly towards the end. The
// points are drawn from the shared generator as the shake reaches them, so nothing is stored
// beyond the two ends of the current segment.
class TweenShake {
 public:
  void Set(Vector3 strength, int vibrato, float randomness, bool fadeOut);
  // Draws the first point; called when the shake starts, with its duration (> 0).
  void Begin(float duration);
  // Offset from the start at `elapsed` seconds since Begin; elapsed must not decrease.
  [[nodiscard]] Vector3 OffsetAt(float elapsed);

 private:
  [[nodiscard]] Vector3 NextPoint();

  Vector3 strength_;
  Vector3 from_;
  Vector3 to_;
  float randomness_ = 90.0F;
  float angle_ = 0.0F;
  float segmentTime_ = 0.0F;
  int vibrato_ = 10;
  int points_ = 1;   // random points; the path has points_ + 1 segments
  int segment_ = 0;  // index of the segment from_ -> to_
  bool fadeOut_ = true;
};

}  // namespace tobbel
