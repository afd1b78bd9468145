/*
 * Answers input questions from one stored snapshot, so all callers between two BeginFrame calls
 * get the same answers.
 */
#pragma once

#include "platform/input/InputBackend.h"

namespace tobbel {

// The input snapshot of the current frame (frame step 1). Without a backend nothing is pressed.
class Input {
 public:
  // Not owned: the backend must outlive its use here, or be replaced by nullptr first.
  void SetBackend(InputBackend* backend) { backend_ = backend; }
  void BeginFrame(double gameTime);

  [[nodiscard]] bool GetKeyDown(Key key) const { return frame_.pressed.test(Index(key)); }
  [[nodiscard]] bool GetKey(Key key) const { return frame_.held.test(Index(key)); }
  [[nodiscard]] bool GetJoystickButton0Down() const { return GetKeyDown(Key::Joystick0); }
  [[nodiscard]] int TouchCount() const { return frame_.touchCount; }
  [[nodiscard]] const PointerFrame& Pointer() const { return frame_.pointer; }
  [[nodiscard]] bool QuitRequested() const { return frame_.quitRequested; }
  [[nodiscard]] bool LowMemory() const { return frame_.lowMemory; }

 private:
  // The enum value is the bit number in both key sets, so Key::Count is not a valid argument.
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  InputBackend* backend_ = nullptr;
  InputFrame frame_;
};

}  // namespace tobbel
