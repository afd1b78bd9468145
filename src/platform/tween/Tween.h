#pragma once

#include <cstdint>
#include <functional>

#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenShake.h"

namespace tobbel {

class Node;

// One tween as the tween system stores it: what it drives, its timing and its progress. Kept by
// value in the system's vectors and moved when they compact; only the system touches it.
//
// The start value is read when the tween starts, that is at its first advance once any delay
// has run out, so a node moved after the tween was made is tweened from where it then is.
struct Tween {
  enum class Kind : std::uint8_t { LocalPosition, Position, LocalScale, LayoutSize, Value, Shake };
  enum class Progress : std::uint8_t { Waiting, Running, Ended };

  static constexpr std::uint8_t kAllAxes = 0b111;

  // Moves time on by dt and writes the value for the new time to `object`, the live target
  // (the caller checks it once, for speed). Ended: time is up; the end value is not written
  // yet (see WriteEnd), so the system can take the callbacks out first. A value tween calls its
  // setter here, which may run any game code: nothing of this tween is read after that call.
  Progress Step(float dt, Object* object);
  // Writes the end value (the start position for a shake; nothing for a shake not started).
  // endSetter is the value tween's setter, already moved out of the tween.
  void WriteEnd(Object* object, const std::function<void(float)>& endSetter);
  [[nodiscard]] bool Matches(const Object* key) const {
    return target.Address() == key || alsoKey == key;
  }
  // Tied to an object (a node, a layout rect, a value tween's owner): once that is gone the
  // tween ends silently. Only a value tween without an owner is not.
  [[nodiscard]] bool Bound() const { return target.Address() != nullptr; }

  std::uint64_t id = 0;
  Kind kind = Kind::Value;
  std::uint8_t axes = kAllAxes;  // which of x, y, z a position or scale tween writes
  Ease ease = Ease::OutQuad;
  bool started = false;
  bool dead = false;
  bool snapping = false;  // round written positions to whole units (not the end value)
  float duration = 0.0F;
  float delay = 0.0F;
  float rate = 0.0F;     // 1 / duration, set at the start
  double elapsed = 0.0;  // double: a float sum of frame steps drifts below the duration
  Vector3 from;
  Vector3 to;
  Handle<Object> target;            // the node, the layout rect or the value tween's owner
  const Object* alsoKey = nullptr;  // a layout rect's node: Kill(node) stops its size tween
  TweenShake shake;
  std::function<void(float)> setter;
  std::function<void()> onComplete;

 private:
  void Begin(Object* object);
  // run: seconds since the start; t: run as a fraction of the duration.
  void Sample(Object* object, float run, float t);
  void WriteVector(Node& node, Vector3 value) const;
  [[nodiscard]] Vector3 ReadVector(const Node& node) const;
};

}  // namespace tobbel
