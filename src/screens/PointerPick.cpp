/*
 * Turns the engine's input snapshot into one pick, with a single hit test serving both hover and
 * press.
 */
#include "screens/PointerPick.h"

#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Toggle.h"

namespace tobbel {

PointerPick PointerPick::ThisFrame(Engine& engine) {
  const PointerFrame& pointer = engine.GetInput().Pointer();
  PointerPick pick;
  if (!pointer.present) return pick;
  pick.wheel = pointer.wheel;
  // A resting pointer skips the hit test but keeps the wheel, so a null hovered can mean "not
  // moved" as well as "over nothing".
  if (!pointer.moved && !pointer.pressed) return pick;
  Node* under = engine.HitTest().TopmostAt(engine.GetScene(), pointer.x, pointer.y,
                                           pointer.windowWidth, pointer.windowHeight);
  if (pointer.moved) pick.hovered = under;
  if (pointer.pressed) pick.pressed = under;
  return pick;
}

Toggle* PointerPick::ToggleOf(Node* node) {
  return node != nullptr ? node->GetComponent<Toggle>() : nullptr;
}

}  // namespace tobbel
