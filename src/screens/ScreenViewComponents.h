#pragma once

namespace tobbel {

class ComponentRegistry;

// Makes the screens' behaviours and views known to templates by their type names.
class ScreenViewComponents {
 public:
  static void Register(ComponentRegistry& registry);
};

}  // namespace tobbel
