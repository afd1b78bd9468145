#pragma once

namespace tobbel {

class ComponentRegistry;

// Makes the game's own component types known to templates by their type names.
class GameComponents {
 public:
  static void Register(ComponentRegistry& registry);
};

}  // namespace tobbel
