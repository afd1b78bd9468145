#include "platform/core/FrameServices.h"

#include <algorithm>

#include "platform/core/FrameService.h"

namespace tobbel {

void FrameServices::Run() {
  for (std::size_t due = inbox_->Size(); due > 0; --due) {
    std::optional<Work> work = inbox_->TryPop();
    if (!work) break;
    if (*work) (*work)();
  }
  // Over the list as it stood: a service added by a pump runs from the next frame on, and one
  // removed by a pump is not pumped after its removal.
  const std::vector<FrameService*> pumped = pumped_;
  for (FrameService* service : pumped) {
    if (std::find(pumped_.begin(), pumped_.end(), service) != pumped_.end()) service->Pump();
  }
}

}  // namespace tobbel
