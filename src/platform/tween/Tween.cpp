/*
 * Advances one tween and writes its value to a node, a layout rect or a setter. Step adds time,
 * lets Begin capture the start value on the first step past the delay, then hands the run time to
 * Sample; when time is up it only reports Ended, and the caller follows with WriteEnd. The kind
 * decides what the object pointer is cast to, so kind and target must be set as a pair.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"

namespace tobbel {
namespace {

// A tween whose time is within this of its end counts as ended, so a duration that is a whole
// number of frame steps ends on the frame it should despite rounding in the steps.
constexpr double kSlack = 1e-5;

// Same axis order as the bits in axes: 0 is x, 1 is y, anything else z.
float& Axis(Vector3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
Vector3 Rounded(Vector3 v) {
  return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

}  // namespace

Tween::Progress Tween::Step(float dt, Object* object) {
  elapsed += dt;
  if (!started) {
    if (elapsed + kSlack < delay) return Progress::Waiting;
    started = true;
    rate = duration > 0.0F ? 1.0F / duration : 0.0F;
    Begin(object);
  }
  // Time past the delay is not lost: with a delay of 0.1 and steps of 0.04, the third step starts
  // the tween at 0.12 with a run of 0.02, so a duration of 0.5 gives t = 0.04.
  const double run = elapsed - delay;
  if (run + kSlack >= duration) return Progress::Ended;
  const auto runF = static_cast<float>(run);
  Sample(object, runF, runF * rate);
  return Progress::Running;
}

void Tween::Begin(Object* object) {
  if (kind == Kind::Value || object == nullptr) return;  // the system checked the target
  switch (kind) {
    case Kind::Value:
      break;
    case Kind::LayoutSize: {
      const LayoutRect::Vec2 size = static_cast<LayoutRect*>(object)->Size();
      from = {size.x, size.y, 0.0F};
      break;
    }
    case Kind::Shake:
      from = ReadVector(*static_cast<Node*>(object));
      // OffsetAt divides by the segment time, which comes from the duration; a shake of duration 0
      // ends in Step before it is ever sampled.
      if (duration > 0.0F) shake.Begin(duration);
      break;
    case Kind::LocalPosition:
    case Kind::Position:
    case Kind::LocalScale:
      from = ReadVector(*static_cast<Node*>(object));
      break;
  }
}

void Tween::Sample(Object* object, float run, float t) {
  if (kind == Kind::Value) {
    // Last action: the setter may run any game code.
    if (setter) setter(from.x + (to.x - from.x) * EaseValue(ease, t));
    return;
  }
  if (object == nullptr) return;
  switch (kind) {
    case Kind::Value:
      return;
    case Kind::LayoutSize: {
      const float e = EaseValue(ease, t);
      static_cast<LayoutRect*>(object)->SetSize(
          {from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e});
      return;
    }
    case Kind::Shake: {
      // A shake runs on plain time: its own zig-zag is the shape.
      const Vector3 p = from + shake.OffsetAt(run);
      WriteVector(*static_cast<Node*>(object), snapping ? Rounded(p) : p);
      return;
    }
    case Kind::LocalPosition:
    case Kind::Position:
    case Kind::LocalScale: {
      Node& node = *static_cast<Node*>(object);
      const float e = EaseValue(ease, t);
      if (axes == kAllAxes && !snapping) {
        WriteVector(node, Vector3::Lerp(from, to, e));  // the common case, kept short
        return;
      }
      // The other axes are read back from the node at every step, so whatever moved them since
      // keeps its effect. A y tween from 2 to 6 at e = 0.25 writes y = 3 and leaves x and z as
      // found.
      Vector3 v = axes == kAllAxes ? Vector3() : ReadVector(node);
      for (int a = 0; a < 3; ++a) {
        if ((axes & (1U << a)) == 0) continue;
        const float x = Axis(from, a) + (Axis(to, a) - Axis(from, a)) * e;
        Axis(v, a) = snapping ? std::round(x) : x;
      }
      WriteVector(node, v);
      return;
    }
  }
}

void Tween::WriteEnd(Object* object, const std::function<void(float)>& endSetter) {
  if (kind == Kind::Value) {
    if (endSetter) endSetter(to.x);
    return;
  }
  if (object == nullptr) return;
  switch (kind) {
    case Kind::Value:
      return;
    case Kind::LayoutSize:
      static_cast<LayoutRect*>(object)->SetSize({to.x, to.y});
      return;
    case Kind::Shake:
      // from is read in Begin, so before the start there is no position to return to.
      if (started) WriteVector(*static_cast<Node*>(object), from);
      return;
    case Kind::LocalPosition:
    case Kind::Position:
    case Kind::LocalScale: {
      Node& node = *static_cast<Node*>(object);
      // Nothing here depends on from, so a tween completed before its start still lands on its end
      // value.
      Vector3 v = axes == kAllAxes ? to : ReadVector(node);
      for (int a = 0; a < 3; ++a) {
        if ((axes & (1U << a)) != 0) Axis(v, a) = Axis(to, a);
      }
      WriteVector(node, v);
      return;
    }
  }
}

Vector3 Tween::ReadVector(const Node& node) const {
  switch (kind) {
    case Kind::Position:
      return node.Position();
    case Kind::LocalScale:
      return node.LocalScale();
    default:
      // Local position serves both the plain local move and the shake.
      return node.LocalPosition();
  }
}

void Tween::WriteVector(Node& node, Vector3 value) const {
  switch (kind) {
    case Kind::Position:
      node.SetPosition(value);
      return;
    case Kind::LocalScale:
      node.SetLocalScale(value);
      return;
    default:
      node.SetLocalPosition(value);
      return;
  }
}

}  // namespace tobbel
