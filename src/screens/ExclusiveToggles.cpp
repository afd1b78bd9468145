/*
 * Stores no selection of its own: the toggles themselves are asked which is on, and handles that
 * yield null are skipped.
 */
#include "screens/ExclusiveToggles.h"

#include <algorithm>

namespace tobbel {

ExclusiveToggles::ExclusiveToggles(std::initializer_list<Toggle*> toggles) {
  for (Toggle* t : toggles)
    toggles_.emplace_back(t);
}

void ExclusiveToggles::Select(const Toggle* toggle) {
  // Checked before anything changes, since an outside toggle would switch the whole group off.
  if (toggle == nullptr ||
      std::none_of(toggles_.begin(), toggles_.end(),
                   [toggle](const Handle<Toggle>& h) { return h.Get() == toggle; })) {
    return;
  }
  for (const Handle<Toggle>& h : toggles_) {
    if (Toggle* t = h.Get()) t->SetIsOn(t == toggle);
  }
}

Toggle* ExclusiveToggles::Selected() const {
  for (const Handle<Toggle>& h : toggles_) {
    if (Toggle* t = h.Get(); t != nullptr && t->IsOn()) return t;
  }
  return nullptr;
}

}  // namespace tobbel
