/*
 * Counts the served connections of an address and queues the ids that wait, first come first
 * served. Arrive counts a connection in the total whether it is served or waits; Leave or Forget
 * takes it out once. An address with neither is dropped, so the map holds just those connected.
 */
#include "ConnectionSlots.h"

#include <algorithm>

namespace tobbel::server {

ConnectionSlots::Verdict ConnectionSlots::Arrive(const std::string& address, std::uint64_t id) {
  if (count_ >= total_) return Verdict::kRefuse;
  ++count_;
  Address& slots = addresses_[address];
  if (slots.served < perAddress_) {
    ++slots.served;
    return Verdict::kServe;
  }
  slots.waiting.push_back(id);
  return Verdict::kWait;
}

std::optional<std::uint64_t> ConnectionSlots::Leave(const std::string& address) {
  const auto it = addresses_.find(address);
  if (it == addresses_.end() || it->second.served == 0) return std::nullopt;
  --count_;
  Address& slots = it->second;
  if (!slots.waiting.empty()) {
    // The slot changes hands, so served stays as it is: with two per address and ids 1, 2 and 3,
    // the first Leave returns 3.
    const std::uint64_t next = slots.waiting.front();
    slots.waiting.pop_front();
    return next;  // served in the slot just freed
  }
  if (--slots.served == 0) addresses_.erase(it);
  return std::nullopt;
}

void ConnectionSlots::Forget(const std::string& address, std::uint64_t id) {
  const auto it = addresses_.find(address);
  if (it == addresses_.end()) return;
  auto& waiting = it->second.waiting;
  const auto at = std::find(waiting.begin(), waiting.end(), id);
  if (at == waiting.end()) return;
  waiting.erase(at);
  --count_;
  if (it->second.served == 0 && waiting.empty()) addresses_.erase(it);
}

bool ConnectionSlots::Crowded(const std::string& address) const {
  const auto it = addresses_.find(address);
  return it != addresses_.end() && !it->second.waiting.empty();
}

}  // namespace tobbel::server
