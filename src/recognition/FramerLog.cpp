/*
 * Passes the packet framer's errors and trace lines on to Log without changing them.
 */
#include "recognition/FramerLog.h"

#include "platform/device/Log.h"

namespace tobbel {

void FramerLog::Error(std::string_view line) {
  Log::Error(line);
}

bool FramerLog::Tracing() const {
  return Log::Tracing();
}

void FramerLog::Trace(std::string_view line) {
  Log::Trace(line);
}

}  // namespace tobbel
