#pragma once

#include "camera/CameraServices.h"
#include "flow/FlowServices.h"
#include "screens/ScreenServices.h"

namespace tobbel {

// The program's services, gathered in one place and handed to the behaviours a template makes,
// so those behaviours need not reach for shared instances. Looked up at each call: tests start
// from fresh instances between runs, and a behaviour made later must get the new ones.
class GameServices {
 public:
  [[nodiscard]] static CameraServices Camera();
  [[nodiscard]] static ScreenServices Screens();
  [[nodiscard]] static FlowServices Flow();
};

}  // namespace tobbel
