#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Log.h"

namespace tobbel::test {

// Collects log lines while alive and keeps them off stderr.
class LogCapture {
 public:
  LogCapture() {
    Log::SetEchoToStderr(false);
    Log::SetSink(
        [](void* self, bool isError, std::string_view line) {
          auto& c = *static_cast<LogCapture*>(self);
          (isError ? c.errors : c.debug).emplace_back(line);
        },
        this);
  }
  ~LogCapture() {
    Log::SetSink(nullptr, nullptr);
    Log::SetEchoToStderr(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> debug;
  std::vector<std::string> errors;
};

}  // namespace tobbel::test
