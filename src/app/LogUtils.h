#pragma once

#include <atomic>
#include <string_view>

namespace tobbel {

// The game's log funnel. The socket's trace has its own channel, silent unless switched on.
class LogUtils {
 public:
  static void Log(std::string_view str);
  static void LogError(std::string_view str);
  // Written to the debug log only while isLogSocket is on.
  static void LogSocket(std::string_view str);

  // Off; nothing in the game turns it on. Atomic because the socket's worker threads read it.
  static inline std::atomic<bool> isLogSocket{false};
};

}  // namespace tobbel
