/*
 * Logs a message, then shows it on the registered overlay; standard exceptions on the way are
 * logged and go no further.
 */
#include "app/NativeAndroidAPI.h"

#include <stdexcept>
#include <string>

#include "app/LogUtils.h"
#include "platform/device/ToastOverlay.h"

namespace tobbel {

void NativeAndroidAPI::SetActivity(ToastOverlay* overlay) {
  // Held as a plain pointer and not deleted here, so the overlay must outlive its registration.
  Jc = overlay;
}

void NativeAndroidAPI::ShowSystemTips(std::string_view msg) {
  LogUtils::Log("Native ShowSystemTips: msg " + std::string(msg));
  try {
    if (Jc == nullptr) throw std::runtime_error("no current activity");
    Jc->Show(msg);
  } catch (const std::exception& e) {
    LogUtils::Log("Exception during ShowSystemTips:");
    LogUtils::Log(e.what());
  }
}

}  // namespace tobbel
