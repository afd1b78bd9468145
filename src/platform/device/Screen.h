#pragma once

#include <functional>

namespace tobbel {

// Screen facts and settings of the device. The window backend installs the sleep hook (the
// desktop turns its screen saver off); without one the setting is only kept.
class Screen {
 public:
  static constexpr int kNeverSleep = -1;

  static void SetSleepTimeout(int timeout);
  [[nodiscard]] static int SleepTimeout();
  static void SetSleepHook(std::function<void(int)> hook);

  // Full screen or a window. The window backend installs the hook that applies it, and the
  // query that tells what the window really is; without them the setting is only kept.
  static void SetFullscreen(bool fullscreen);
  [[nodiscard]] static bool Fullscreen();
  static void SetFullscreenHook(std::function<void(bool)> hook);
  // What the window is now (the backend keeps it up to date).
  static void NoteFullscreen(bool fullscreen);
  // Asked by Fullscreen, when set: the window's state as the display has it this moment (a
  // window manager may carry a change out later, or never).
  static void SetFullscreenQuery(std::function<bool()> query);
};

}  // namespace tobbel
