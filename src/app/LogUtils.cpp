/*
 * Forwards each line to the platform log, as debug or error.
 */
#include "app/LogUtils.h"

#include "platform/device/Log.h"

namespace tobbel {

void LogUtils::Log(std::string_view str) {
  tobbel::Log::Debug(str);
}

void LogUtils::LogError(std::string_view str) {
  tobbel::Log::Error(str);
}

void LogUtils::LogSocket(std::string_view str) {
  // A relaxed read is enough: the flag orders no other data.
  if (isLogSocket.load(std::memory_order_relaxed)) tobbel::Log::Debug(str);
}

}  // namespace tobbel
