/*
 * Keeps sign-in tokens with their expiry times in one map behind a mutex: Open adds one, Valid
 * tests it without extending it, Close removes it, and TokenOf finds it in a Cookie header.
 */
#include "SessionBook.h"

#include "RandomBytes.h"

namespace tobbel::server {

std::string SessionBook::Open(Clock::time_point now) {
  std::string token = RandomHex(32);
  std::lock_guard lock(mutex_);
  // Sweeps out expired sessions, which Valid drops only when their token is shown again, so the
  // map does not grow without end.
  for (auto it = expiry_.begin(); it != expiry_.end();)
    it = it->second <= now ? expiry_.erase(it) : std::next(it);
  expiry_[token] = now + kLifetime;
  return token;
}

bool SessionBook::Valid(const std::string& token, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto it = expiry_.find(token);
  if (it == expiry_.end()) return false;
  if (it->second <= now) {
    expiry_.erase(it);
    return false;
  }
  return true;
}

void SessionBook::Close(const std::string& token) {
  std::lock_guard lock(mutex_);
  expiry_.erase(token);
}

std::optional<std::string> SessionBook::TokenOf(const std::string& cookieHeader) {
  // The '=' belongs to the key, so a longer cookie name with the same beginning does not match.
  const std::string key = std::string(kCookie) + "=";
  std::size_t start = 0;
  while (start < cookieHeader.size()) {
    std::size_t end = cookieHeader.find(';', start);
    if (end == std::string::npos) end = cookieHeader.size();
    std::string part = cookieHeader.substr(start, end - start);
    const std::size_t first = part.find_first_not_of(' ');
    if (first != std::string::npos) part.erase(0, first);
    if (part.rfind(key, 0) == 0) return part.substr(key.size());
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace tobbel::server
