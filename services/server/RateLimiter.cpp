/*
 * Decides per address whether a request is served, with token buckets refilled from the time
 * passed at each call, so no timer is needed. One mutex guards the buckets and the pruning time.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace tobbel::server {

namespace {
// Past this many addresses the full buckets are forgotten: they are as good as new ones.
constexpr std::size_t kMaxAddresses = 10000;
}  // namespace

RateLimiter::RateLimiter(double perMinute, std::function<void(const std::string&)> onBite)
    : perMinute_(perMinute), onBite_(std::move(onBite)) {}

bool RateLimiter::Take(const std::string& address, Clock::time_point now) {
  if (perMinute_ <= 0) return true;
  bool bit = false;
  {
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= kMaxAddresses && now >= nextPrune_) {
      Prune(now);
      nextPrune_ = now + std::chrono::seconds(1);
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{perMinute_, now});
    Bucket& bucket = it->second;
    if (!fresh) {
      const double seconds = std::chrono::duration<double>(now - bucket.filled).count();
      // At 30 a minute, 4 seconds bring back 2 tokens; min keeps a long pause from saving up more
      // than a full bucket.
      bucket.tokens = std::min(perMinute_, bucket.tokens + seconds * perMinute_ / 60.0);
      bucket.filled = now;
    }
    if (bucket.tokens >= 1.0) {
      bucket.tokens -= 1.0;
      bucket.biting = false;
      return true;
    }
    // Set on the first refusal and cleared by the next served request, so a run of refusals
    // reports once.
    bit = !bucket.biting;
    bucket.biting = true;
  }
  // Called after the lock is released, so a slow callback does not hold up other requests.
  if (bit && onBite_) onBite_(address);
  return false;
}

void RateLimiter::Prune(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double seconds = std::chrono::duration<double>(now - it->second.filled).count();
    if (it->second.tokens + seconds * perMinute_ / 60.0 >= perMinute_)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

}  // namespace tobbel::server
