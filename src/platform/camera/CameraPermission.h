#pragma once

namespace tobbel {

// The answers of the platform's camera permission. DeniedForGood: asking again cannot change
// it (Android's "do not ask again"; on the desktop a path that is no capture device).
enum class CameraPermission { Granted, Denied, DeniedForGood };

[[nodiscard]] constexpr const char* CameraPermissionName(CameraPermission permission) {
  switch (permission) {
    case CameraPermission::Granted:
      return "granted";
    case CameraPermission::Denied:
      return "denied";
    case CameraPermission::DeniedForGood:
      return "denied for good";
  }
  return "?";
}

}  // namespace tobbel
