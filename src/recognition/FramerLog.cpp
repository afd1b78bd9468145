#include "recognition/FramerLog.h"

#include "app/LogUtils.h"

namespace tobbel {

void FramerLog::Error(std::string_view line) {
  LogUtils::LogError(line);
}

bool FramerLog::Tracing() const {
  return LogUtils::isLogSocket.load(std::memory_order_relaxed);
}

void FramerLog::Trace(std::string_view line) {
  LogUtils::LogSocket(line);
}

}  // namespace tobbel
