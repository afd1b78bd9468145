/*
 * Turns SDL's event queue into one input frame per poll. Poll starts from the remembered pointer,
 * lets Handle apply each queued event, then derives held keys and touches from the counters that
 * live between frames, and merges the script last. Presses are written to the frame as they
 * happen, while releases only lower a counter, so a key tapped between two polls is reported as
 * pressed though not as held.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/sdl/SdlKeyMap.h"

namespace tobbel {

SdlInput::~SdlInput() {
  for (const auto& [id, controller] : controllers_)
    SDL_GameControllerClose(controller);
}

void SdlInput::Poll(double gameTime, InputFrame& frame) {
  // Position and presence carry over from the last frame; movement, press and wheel belong to one
  // frame and start empty.
  frame.pointer = pointer_;
  frame.pointer.moved = false;
  frame.pointer.pressed = false;
  frame.pointer.wheel = 0;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    Handle(event, frame);
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (down_[i] > 0) frame.held.set(i);
  }
  // Handle has already raised the count for touches that began in this poll, so a tap that is over
  // by now still counts; the maximum keeps it.
  frame.touchCount = std::max(frame.touchCount, fingers_ + (mouseDown_ ? 1 : 0));
  // Saved before the script is merged, so scripted input does not leak into the remembered
  // pointer.
  pointer_ = frame.pointer;
  if (script_ != nullptr) {
    InputFrame scripted;
    script_->Poll(gameTime, scripted);
    frame.pressed |= scripted.pressed;
    frame.held |= scripted.held;
    frame.touchCount = std::max(frame.touchCount, scripted.touchCount);
    frame.quitRequested = frame.quitRequested || scripted.quitRequested;
    frame.lowMemory = frame.lowMemory || scripted.lowMemory;
  }
}

void SdlInput::Handle(const SDL_Event& event, InputFrame& frame) {
  switch (event.type) {
    case SDL_QUIT:
      frame.quitRequested = true;
      break;
    case SDL_APP_LOWMEMORY:
      frame.lowMemory = true;
      break;
    case SDL_KEYDOWN:
      // Key repeats must not reach Press: they have no key-up of their own, so the counter would
      // never return to zero and the key would stick.
      if (event.key.repeat == 0) {
        if (const auto key = SdlKeyMap::FromKeycode(event.key.keysym.sym)) Press(*key, frame);
      }
      break;
    case SDL_KEYUP:
      if (const auto key = SdlKeyMap::FromKeycode(event.key.keysym.sym)) Release(*key);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const auto key = SdlKeyMap::FromControllerButton(event.cbutton.button)) {
        Press(*key, frame);
      }
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (const auto key = SdlKeyMap::FromControllerButton(event.cbutton.button)) Release(*key);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // In an added event, which is a device index; in a removed event it is the instance id, the
      // key of controllers_.
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (controllers_.contains(id)) {
          // The controller is already open, so SDL only raised its reference count; this close
          // gives back the extra reference.
          SDL_GameControllerClose(controller);
        } else {
          controllers_[id] = controller;
          const char* name = SDL_GameControllerName(controller);
          Log::Debug(std::string("input: controller ") + (name != nullptr ? name : "?"));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto it = controllers_.find(event.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        // Its buttons went with it; nothing else can tell which were down.
        down_.fill(0);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
        mouseDown_ = true;
        frame.touchCount = std::max(frame.touchCount, 1);
        PointAt(event.button.windowID, static_cast<float>(event.button.x),
                static_cast<float>(event.button.y), false, frame.pointer);
        frame.pointer.pressed = true;
      }
      break;
    case SDL_MOUSEMOTION:
      // Touches make mouse motion too; a finger does not hover.
      if (event.motion.which != SDL_TOUCH_MOUSEID) {
        PointAt(event.motion.windowID, static_cast<float>(event.motion.x),
                static_cast<float>(event.motion.y), false, frame.pointer);
        frame.pointer.moved = true;
      }
      break;
    case SDL_MOUSEWHEEL:
      if (event.wheel.which != SDL_TOUCH_MOUSEID) {
        // Positive notches mean scrolling towards the user. A normal y of 1, away from the user,
        // gives -1; a flipped wheel reports the opposite sign and is taken as it is.
        const int notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y;
        frame.pointer.wheel += notches;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
        mouseDown_ = false;
      }
      break;
    case SDL_FINGERDOWN:
      ++fingers_;
      frame.touchCount = std::max(frame.touchCount, fingers_);
      // Only a finger that lands alone moves the pointer and presses; further fingers just raise
      // the touch count.
      if (fingers_ == 1) {
        PointAt(event.tfinger.windowID, event.tfinger.x, event.tfinger.y, true, frame.pointer);
        frame.pointer.pressed = true;
      }
      break;
    case SDL_FINGERUP:
      // Losing focus zeroes the count while fingers may still be down, so their later lifts must
      // not take it below zero.
      fingers_ = std::max(fingers_ - 1, 0);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        down_.fill(0);
        mouseDown_ = false;
        fingers_ = 0;
      }
      // Only presence is cleared; the last position stays in the frame.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) frame.pointer.present = false;
      break;
    default:
      break;
  }
}

// With a window of 800x600 points drawn at 1600x1200 pixels, a mouse at (100, 50) becomes (200,
// 100), and a finger at (0.25, 0.5) becomes (400, 600). When the window is gone or a size is not
// positive, the pointer stays as it was.
void SdlInput::PointAt(unsigned int windowId, float x, float y, bool fraction,
                       PointerFrame& pointer) {
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  if (window == nullptr) return;
  int pointsW = 0;
  int pointsH = 0;
  SDL_GetWindowSize(window, &pointsW, &pointsH);
  // Without a renderer, one point counts as one pixel.
  int pixelsW = pointsW;
  int pixelsH = pointsH;
  if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
    SDL_GetRendererOutputSize(renderer, &pixelsW, &pixelsH);
  }
  if (pointsW <= 0 || pointsH <= 0 || pixelsW <= 0 || pixelsH <= 0) return;
  const float toX = fraction ? static_cast<float>(pixelsW)
                             : static_cast<float>(pixelsW) / static_cast<float>(pointsW);
  const float toY = fraction ? static_cast<float>(pixelsH)
                             : static_cast<float>(pixelsH) / static_cast<float>(pointsH);
  pointer.present = true;
  pointer.x = x * toX;
  pointer.y = y * toY;
  pointer.windowWidth = pixelsW;
  pointer.windowHeight = pixelsH;
}

// Counts instead of setting a flag, because several keys can share one game key: with Return and
// keypad Enter both down the count is 2, and letting go of one leaves Return held.
void SdlInput::Press(Key key, InputFrame& frame) {
  const auto index = static_cast<std::size_t>(key);
  ++down_[index];
  frame.pressed.set(index);
}

void SdlInput::Release(Key key) {
  int& count = down_[static_cast<std::size_t>(key)];
  // A release can arrive after focus loss or a removed controller has zeroed the counts; it then
  // stays at zero.
  count = std::max(count - 1, 0);
}

}  // namespace tobbel
