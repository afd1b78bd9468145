#pragma once

#include <vector>

#include "platform/input/InputBackend.h"

namespace tobbel::test {

// Input for tests: the keys in `down` are pressed in the next frame only.
class PressedKeys : public InputBackend {
 public:
  std::vector<Key> down;
  void Poll(double, InputFrame& frame) override {
    for (Key k : down)
      frame.pressed.set(static_cast<size_t>(k));
    down.clear();
  }
};

}  // namespace tobbel::test
