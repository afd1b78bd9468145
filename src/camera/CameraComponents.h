#pragma once

namespace tobbel {

class ComponentRegistry;

// Makes the camera view, the recognition replies, the box marker and the test scenes' behaviours
// known to templates by their type names.
class CameraComponents {
 public:
  static void Register(ComponentRegistry& registry);
};

}  // namespace tobbel
