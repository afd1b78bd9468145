#pragma once

#include <functional>

#include "app/AppServices.h"

namespace tobbel {

class ComponentRegistry;

// Makes the stage's scene behaviours known to templates by their type names. Those that draw
// random numbers are handed what `services` gives at the moment each is made.
class StageComponents {
 public:
  static void Register(ComponentRegistry& registry, std::function<AppServices()> services);
};

}  // namespace tobbel
