#pragma once

namespace tobbel {

class Engine;
class Node;
class Toggle;

// What the mouse or a finger does to the screen layer in this frame: the target a moving mouse
// hovers, the target a click or a tap lands on, the wheel's notches. Menus take a hover as the
// arrow keys' selection and a press as a tap on the entry.
struct PointerPick {
  Node* hovered = nullptr;
  Node* pressed = nullptr;
  int wheel = 0;  // positive: towards the end of a document

  // From the engine's input snapshot and its hit test; nothing when there is no pointer.
  [[nodiscard]] static PointerPick ThisFrame(Engine& engine);
  // The toggle on a picked node, or nullptr.
  [[nodiscard]] static Toggle* ToggleOf(Node* node);
};

}  // namespace tobbel
