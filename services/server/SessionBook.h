#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tobbel::server {

// The signed-in browsers: a random token per session, kept in memory only (a restart signs
// everyone out), each good for kLifetime after sign-in.
class SessionBook {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::hours kLifetime{12};
  static constexpr const char* kCookie = "tobbel_session";

  [[nodiscard]] std::string Open(Clock::time_point now = Clock::now());
  [[nodiscard]] bool Valid(const std::string& token, Clock::time_point now = Clock::now());
  void Close(const std::string& token);

  // The session token of a Cookie header, if it carries one.
  [[nodiscard]] static std::optional<std::string> TokenOf(const std::string& cookieHeader);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, Clock::time_point> expiry_;
};

}  // namespace tobbel::server
