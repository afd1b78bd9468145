#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Log.h"
#include "recognition/RepeatedLineLog.h"

namespace tobbel::test {

// The log's lines while alive, kept off stderr; safe to read while the network thread logs.
class LogLines {
 public:
  LogLines() {
    RepeatedLineLog::Shared().Forget();
    Log::SetEchoToStderr(false);
    Log::SetSink(
        [](void* self, bool isError, std::string_view line) {
          auto& c = *static_cast<LogLines*>(self);
          std::lock_guard lock(c.mutex_);
          c.lines_.push_back(std::string(isError ? "E " : "D ") + std::string(line));
        },
        this);
  }
  ~LogLines() {
    Log::SetSink(nullptr, nullptr);
    Log::SetEchoToStderr(true);
  }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  [[nodiscard]] std::vector<std::string> All() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Lines beginning with the text ("D " debug, "E " error first).
  [[nodiscard]] std::size_t Count(std::string_view prefix) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(),
                      [prefix](const std::string& l) { return l.starts_with(prefix); }));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace tobbel::test
