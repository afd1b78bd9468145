#pragma once

#include <vector>

#include "usagelog/LogValue.h"

namespace tobbel {

// The one way game code logs a usage event: the event's id first ("LOGE_START", ...), then its
// module, extra information and values, as the usage log's event record takes them.
class UsageEvent {
 public:
  static void Send(std::vector<LogValue> record);
};

}  // namespace tobbel
