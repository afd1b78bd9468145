#pragma once

#include <initializer_list>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Toggle.h"

namespace tobbel {

// Toggles of which at most one is on: switching one on switches the others off.
class ExclusiveToggles {
 public:
  ExclusiveToggles() = default;
  ExclusiveToggles(std::initializer_list<Toggle*> toggles);

  // Switches this one on and every other one off; one that is not in the group changes nothing.
  void Select(const Toggle* toggle);
  // The toggle that is on, or nullptr.
  [[nodiscard]] Toggle* Selected() const;
  [[nodiscard]] bool IsSelected(const Toggle* toggle) const {
    return toggle != nullptr && Selected() == toggle;
  }

 private:
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace tobbel
