#pragma once

#include "app/AppServices.h"
#include "camera/CameraServices.h"
#include "flow/FlowServices.h"
#include "screens/ScreenServices.h"

namespace tobbel {

class GameManager;

// The program's services, gathered in one place and handed to the behaviours a template makes
// and to the objects the program starts, so none of them need reach for shared instances.
// Looked up at each call: tests start from fresh instances between runs, and a behaviour made
// later must get the new ones.
class GameServices {
 public:
  [[nodiscard]] static AppServices App();
  [[nodiscard]] static CameraServices Camera();
  [[nodiscard]] static ScreenServices Screens();
  [[nodiscard]] static FlowServices Flow();
  // The game manager, made with App() at its first use.
  [[nodiscard]] static GameManager& Game();
};

}  // namespace tobbel
