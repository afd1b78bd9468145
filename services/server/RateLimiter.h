#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tobbel::server {

// A bucket of tokens per client address: each request takes one, and the bucket fills again at
// a steady rate up to its size. The first refusal after a time of being served is reported once
// (to the log), not every refused request.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // perMinute 0: no limit. The bucket holds a minute's worth.
  RateLimiter(double perMinute, std::function<void(const std::string& address)> onBite);

  // True when the address may be served now.
  bool Take(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point filled;
    bool biting = false;
  };
  void Prune(Clock::time_point now);

  const double perMinute_;
  std::function<void(const std::string&)> onBite_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  // Pruning walks every address: at most once a second, not on every record of a flood.
  Clock::time_point nextPrune_{};
};

}  // namespace tobbel::server
