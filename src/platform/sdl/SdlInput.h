#pragma once

#include <array>
#include <map>

#include "platform/input/InputBackend.h"

union SDL_Event;
struct _SDL_GameController;

namespace tobbel {

// The window's input: keyboard keys and game-controller buttons (SdlKeyMap), the left mouse
// button and touch fingers as touches, the window's close as a quit, SDL's low-memory notice.
// The mouse and the first finger also give the pointer: where it is in the window's drawing
// pixels (a high-density window draws more pixels than it has points), a press, hovering and
// the wheel.
// A key is held while any key or button that maps to it is down; losing the window's focus lets
// go of everything, so no key sticks. With a script (--input-script) its presses come on top.
class SdlInput final : public InputBackend {
 public:
  explicit SdlInput(InputBackend* script = nullptr) : script_(script) {}
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Drains SDL's event queue into the frame, then adds the script's.
  void Poll(double gameTime, InputFrame& frame) override;
  // One event's effect on the frame being gathered (Poll feeds every queued event here).
  void Handle(const SDL_Event& event, InputFrame& frame);

 private:
  void Press(Key key, InputFrame& frame);
  void Release(Key key);
  // Window points (or a finger's fractions of the window, fraction true) to drawing pixels.
  void PointAt(unsigned int windowId, float x, float y, bool fraction, PointerFrame& pointer);

  InputBackend* script_;
  std::array<int, kKeyCount> down_{};                // keys and buttons down per game key
  std::map<int, _SDL_GameController*> controllers_;  // by joystick instance id
  bool mouseDown_ = false;
  int fingers_ = 0;
  PointerFrame pointer_;  // where the pointer was last seen; kept between frames
};

}  // namespace tobbel
