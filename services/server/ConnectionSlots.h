#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

namespace tobbel::server {

// Who is served: at most perAddress connections of one client address at once, and at most
// total connections in all. A connection over its address's share waits for a turn (the
// address's own connections make room); one over the total is refused. One thread only.
class ConnectionSlots {
 public:
  enum class Verdict { kServe, kWait, kRefuse };

  ConnectionSlots(std::size_t perAddress, std::size_t total)
      : perAddress_(perAddress), total_(total) {}

  // A new connection, known by id from here on.
  Verdict Arrive(const std::string& address, std::uint64_t id);
  // A served connection ended: the id of the address's waiting one now served, if any.
  std::optional<std::uint64_t> Leave(const std::string& address);
  // A waiting connection gave up (or was closed) before its turn.
  void Forget(const std::string& address, std::uint64_t id);
  // Others of the address wait: its served connections close after their answer.
  [[nodiscard]] bool Crowded(const std::string& address) const;

  [[nodiscard]] std::size_t Count() const { return count_; }
  [[nodiscard]] std::size_t PerAddress() const { return perAddress_; }

 private:
  struct Address {
    std::size_t served = 0;
    std::deque<std::uint64_t> waiting;
  };

  const std::size_t perAddress_;
  const std::size_t total_;
  std::size_t count_ = 0;
  std::unordered_map<std::string, Address> addresses_;
};

}  // namespace tobbel::server
