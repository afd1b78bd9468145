/*
 * Shows a message on the registered overlay and logs what goes wrong.
 */
#include "app/NativeAndroidAPI.h"

#include <stdexcept>
#include <string>

#include "platform/device/Log.h"
#include "platform/device/ToastOverlay.h"

namespace tobbel {

void NativeAndroidAPI::SetActivity(ToastOverlay* overlay) {
  Jc = overlay;
}

void NativeAndroidAPI::ShowSystemTips(std::string_view msg) {
  Log::Debug("Native ShowSystemTips: msg " + std::string(msg));
  try {
    // Thrown into the catch below, so a missing overlay and a failing Show are logged alike.
    if (Jc == nullptr) throw std::runtime_error("no current activity");
    Jc->Show(msg);
  } catch (const std::exception& e) {
    Log::Debug("Exception during ShowSystemTips:");
    Log::Debug(e.what());
  }
}

}  // namespace tobbel
