#pragma once

#include <bitset>

#include "platform/input/Key.h"

namespace tobbel {

// What a backend reports for one frame.
struct InputFrame {
  std::bitset<kKeyCount> pressed;  // went down since the last frame
  std::bitset<kKeyCount> held;     // down now (a key pressed this frame is also held)
  int touchCount = 0;
  bool quitRequested = false;  // window closed, signal, ...
  bool lowMemory = false;
};

// Source of input: the window's events on the desktop, a script when headless.
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Fills the frame's state; gameTime is the game clock at the frame's start.
  virtual void Poll(double gameTime, InputFrame& frame) = 0;
};

}  // namespace tobbel
