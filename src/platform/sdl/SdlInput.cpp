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
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    Handle(event, frame);
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (down_[i] > 0) frame.held.set(i);
  }
  frame.touchCount = std::max(frame.touchCount, fingers_ + (mouseDown_ ? 1 : 0));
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
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (controllers_.contains(id)) {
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
      break;
    case SDL_FINGERUP:
      fingers_ = std::max(fingers_ - 1, 0);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        down_.fill(0);
        mouseDown_ = false;
        fingers_ = 0;
      }
      break;
    default:
      break;
  }
}

void SdlInput::Press(Key key, InputFrame& frame) {
  const auto index = static_cast<std::size_t>(key);
  ++down_[index];
  frame.pressed.set(index);
}

void SdlInput::Release(Key key) {
  int& count = down_[static_cast<std::size_t>(key)];
  count = std::max(count - 1, 0);
}

}  // namespace tobbel
