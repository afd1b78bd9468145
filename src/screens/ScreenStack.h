#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/Image.h"
#include "platform/scene/Object.h"
#include "screens/ScreenFade.h"

namespace tobbel {

class Node;

// The screens open over the game, newest on top. Pushing a screen activates its node and makes
// it the top; popping deactivates the top, and the one below is the top again (it stayed active
// underneath, as it was). Either may go through a fade: the switch then happens at the fade's
// darkest, and a switch asked meanwhile finishes that fade first, so switches keep their order.
//
// A screen that hides or destroys itself is off the stack from then on; a screen that shows
// itself without a push is not on it.
class ScreenStack : public Object {
 public:
  struct Fade {
    float seconds = 0.0F;  // 0: the switch at once
    Image::Color color{0.0F, 0.0F, 0.0F, 1.0F};
  };

  // Opens a screen over the others; one already open moves to the top.
  void Push(Node& screen) { Push(screen, Fade{}); }
  void Push(Node& screen, const Fade& fade);
  // Closes the top screen; nothing without one.
  void Pop() { Pop(Fade{}); }
  void Pop(const Fade& fade);
  // Closes a screen wherever it is (a screen that ends itself); one not on the stack is only
  // hidden.
  void Close(Node& screen) { Close(screen, Fade{}); }
  void Close(Node& screen, const Fade& fade);
  // Takes a screen away for good: off the stack, its node destroyed at the end of the frame.
  void Drop(Node& screen);

  [[nodiscard]] Node* Top() const;
  [[nodiscard]] bool IsOpen(const Node& screen) const;
  [[nodiscard]] std::size_t Depth() const;
  [[nodiscard]] const ScreenFade& Fading() const { return fade_; }

 private:
  // Runs the switch at once, or at the darkest of a fade over the screen's layer.
  template <class Switch>
  void Through(Node& screen, const Fade& fade, Switch step);
  void Open(Node& screen);
  void Hide(Node& screen);
  [[nodiscard]] static bool Gone(const Handle<Node>& screen);

  std::vector<Handle<Node>> open_;  // oldest first
  ScreenFade fade_;
};

}  // namespace tobbel
