#include "main/GameServices.h"

#include "app/MoveHub.h"
#include "body/PlayerBody.h"
#include "main/ScreenTipLine.h"
#include "recognition/SocketManager.h"

namespace tobbel {

CameraServices GameServices::Camera() {
  // Stateless: one for the whole run.
  static ScreenTipLine tips;
  return {&PlayerBody::Shared(), []() -> SocketManager& { return SocketManager::Ins(); },
          &MoveHub::Shared(), &tips};
}

ScreenServices GameServices::Screens() {
  return {&MoveHub::Shared()};
}

FlowServices GameServices::Flow() {
  return {&PlayerBody::Shared()};
}

}  // namespace tobbel
