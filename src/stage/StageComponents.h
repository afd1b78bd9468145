#pragma once

namespace tobbel {

class ComponentRegistry;

// Makes the stage's scene behaviours known to templates by their type names.
class StageComponents {
 public:
  static void Register(ComponentRegistry& registry);
};

}  // namespace tobbel
