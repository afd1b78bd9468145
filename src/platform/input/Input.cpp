/*
 * Rebuilds the snapshot from empty each frame, so a press lasts one frame.
 */
#include "platform/input/Input.h"

namespace tobbel {

void Input::BeginFrame(double gameTime) {
  frame_ = InputFrame{};
  if (backend_ != nullptr) backend_->Poll(gameTime, frame_);
  frame_.held |= frame_.pressed;
}

}  // namespace tobbel
