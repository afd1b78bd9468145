#pragma once

#include <functional>

#include "screens/ScreenServices.h"

namespace tobbel {

class ComponentRegistry;

// Makes the screens' behaviours and views known to templates by their type names. Those that
// use the program's services are handed what `services` gives at the moment each is made.
class ScreenViewComponents {
 public:
  static void Register(ComponentRegistry& registry, std::function<ScreenServices()> services);
};

}  // namespace tobbel
