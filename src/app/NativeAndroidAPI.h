#pragma once

#include <string_view>

namespace tobbel {

class ToastOverlay;

// The system toast. On the device it goes to the platform's toast; on this desktop build the
// platform side is the on-screen toast overlay, registered by the program at start-up.
class NativeAndroidAPI {
 public:
  // Writes the debug line, then hands the message to the platform side. A missing platform side
  // (no activity) is reported in two debug lines; the game goes on.
  static void ShowSystemTips(std::string_view msg);

  // The platform side; nullptr when there is none (tests, tools).
  static void SetActivity(ToastOverlay* overlay);

 private:
  static inline ToastOverlay* Jc = nullptr;
};

}  // namespace tobbel
