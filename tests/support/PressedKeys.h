#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/input/InputBackend.h"

namespace tobbel::test {

// Input for tests: the keys in `down` are pressed in the next frame only, and so is the pointer
// (a press of it is a finger down in that frame, as a click is on the window).
class PressedKeys : public InputBackend {
 public:
  std::vector<Key> down;
  std::optional<PointerFrame> pointer;
  void Poll(double, InputFrame& frame) override {
    for (Key k : down)
      frame.pressed.set(static_cast<size_t>(k));
    down.clear();
    if (pointer) {
      frame.pointer = *pointer;
      if (pointer->pressed) frame.touchCount = std::max(frame.touchCount, 1);
    }
    pointer.reset();
  }
};

}  // namespace tobbel::test
