#pragma once

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/device/Log.h"

namespace tobbel::test {

// Collects the log lines of the thread that made it while alive, and keeps every line off
// stderr. Lines of other threads (the socket's worker) are left out: the lists are read unlocked
// by the test. Tests of those lines use a capture of their own.
class LogCapture {
 public:
  LogCapture() : owner_(std::this_thread::get_id()) {
    Log::SetEchoToStderr(false);
    Log::SetSink(
        [](void* self, bool isError, std::string_view line) {
          auto& c = *static_cast<LogCapture*>(self);
          if (std::this_thread::get_id() != c.owner_) return;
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

 private:
  const std::thread::id owner_;
};

}  // namespace tobbel::test
