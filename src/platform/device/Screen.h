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
};

}  // namespace tobbel
