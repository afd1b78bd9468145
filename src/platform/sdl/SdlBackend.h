#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/ScreenshotSchedule.h"
#include "platform/sdl/SdlWindow.h"

namespace tobbel {

class AudioBackend;
class Engine;
class InputBackend;
class SdlInput;
class SdlLibrary;
class SdlMixerAudioBackend;
class SdlRenderer;
class ToastOverlay;

// The desktop front end of a running engine: SDL, the window, its input, its renderer and the
// sound device. While it lives the engine draws into the window every frame and reads the
// window's input, the game's sounds play on the device (silently when there is none),
// the screen-sleep setting reaches the desktop's screen saver, and the device facts know the
// screen and the renderer. Closing it (at the end of the run) logs the frame times and any
// screenshot that was never taken.
class SdlBackend {
 public:
  struct Settings {
    SdlWindow::Settings window;
    std::vector<ScreenshotSchedule::Shot> screenshots;
  };

  // Null with the reason in error when SDL or the window cannot start (no display, for one).
  // script: key presses to add to the window's (--input-script); may be null.
  [[nodiscard]] static std::unique_ptr<SdlBackend> Open(Engine& engine, const ToastOverlay* toast,
                                                        InputBackend* script,
                                                        const Settings& settings,
                                                        std::string& error);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  [[nodiscard]] const SdlRenderer& Renderer() const { return *renderer_; }
  [[nodiscard]] SdlRenderer& Renderer() { return *renderer_; }
  [[nodiscard]] SdlWindow& Window() { return *window_; }

 private:
  explicit SdlBackend(Engine& engine);

  Engine& engine_;
  std::unique_ptr<SdlLibrary> library_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<SdlMixerAudioBackend> audio_;
  AudioBackend* previousAudio_ = nullptr;
};

}  // namespace tobbel
