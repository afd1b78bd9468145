#pragma once

#include "app/EventData.h"
#include "platform/core/ThreadSafeQueue.h"

namespace tobbel {

// The event bus's queue of records (EventQuene): the platform's thread-safe queue, the only part
// of the bus that is safe to touch off the main thread.
using EventQueue = ThreadSafeQueue<EventData>;

}  // namespace tobbel
