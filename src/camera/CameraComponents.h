#pragma once

#include <functional>

#include "camera/CameraServices.h"

namespace tobbel {

class ComponentRegistry;

// Makes the camera view, the box markers and the test scenes' behaviours known to templates by
// their type names. Each one made is handed what `services` gives at that moment.
class CameraComponents {
 public:
  static void Register(ComponentRegistry& registry, std::function<CameraServices()> services);
};

}  // namespace tobbel
