#pragma once

#include <bitset>

#include "platform/input/Key.h"

namespace tobbel {

// The mouse or a finger on the window, in the window's drawing pixels (y down), with the size the
// frame is drawn at, so that a point can be taken through the canvas's scaling.
struct PointerFrame {
  bool present = false;  // a mouse over the window or a finger on it
  float x = 0.0F;
  float y = 0.0F;
  int windowWidth = 0;
  int windowHeight = 0;
  bool moved = false;    // the mouse moved over the window this frame (hovering)
  bool pressed = false;  // the left button or a finger went down this frame, at (x, y)
  int wheel = 0;         // wheel notches this frame; positive: towards the user (scroll down)
};

// What a backend reports for one frame.
struct InputFrame {
  std::bitset<kKeyCount> pressed;  // went down since the last frame
  std::bitset<kKeyCount> held;     // down now (a key pressed this frame is also held)
  int touchCount = 0;
  PointerFrame pointer;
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
