#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tobbel::test {

// A small TCP peer on the link tests' own loopback address (or another) with an ephemeral port,
// played from the test's thread with plain blocking sockets. Every wait has a guard so a fault
// fails the test instead of hanging it.
class TestPeer {
 public:
  static constexpr std::chrono::milliseconds kGuard{10000};

  // The link tests' own loopback address (ephemeral ports on it).
  static constexpr const char* kHost = "127.23.1.1";

  explicit TestPeer(const char* address = kHost) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // A mistyped address would otherwise leave 0.0.0.0: every interface.
    if (::inet_pton(AF_INET, address, &addr.sin_addr) != 1)
      throw std::runtime_error(std::string("TestPeer: not an address: ") + address);
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 8) != 0)
      throw std::runtime_error("TestPeer: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~TestPeer() {
    CloseClient();
    ::close(listen_);
  }
  TestPeer(const TestPeer&) = delete;
  TestPeer& operator=(const TestPeer&) = delete;

  // A port nobody listens on: bound, then closed.
  static int RefusedPort(const char* address = kHost) {
    TestPeer peer(address);
    return peer.port_;
  }

  [[nodiscard]] int Port() const { return port_; }

  // Accepts the next connection (replacing the current one); false after the guard.
  bool Accept() {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(kGuard.count())) != 1) return false;
    CloseClient();
    client_ = ::accept(listen_, nullptr, nullptr);
    return client_ >= 0;
  }
  // Ends the connection with a reset rather than an orderly close.
  void ResetClient() {
    if (client_ < 0) return;
    const linger abort{1, 0};
    ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    CloseClient();
  }
  // Wakes a send blocked in another thread (a close would not) and leaves the descriptor to
  // the owner's thread.
  void Shutdown() const {
    if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
  }
  // Accepts whatever connection is waiting, at once; false when none is.
  bool AcceptWaiting() {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, 0) != 1) return false;
    CloseClient();
    client_ = ::accept(listen_, nullptr, nullptr);
    return client_ >= 0;
  }
  void CloseClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
  }
  void Send(std::span<const std::uint8_t> bytes) const {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::send(client_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("TestPeer: send failed");
      at += static_cast<std::size_t>(n);
    }
  }
  // Exactly n bytes, or nothing when the connection ends or the guard passes first.
  std::optional<std::vector<std::uint8_t>> Read(std::size_t n) const {
    std::vector<std::uint8_t> bytes(n);
    std::size_t at = 0;
    while (at < n) {
      pollfd p{client_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(kGuard.count())) != 1) return std::nullopt;
      const ssize_t got = ::recv(client_, bytes.data() + at, n - at, 0);
      if (got <= 0) return std::nullopt;
      at += static_cast<std::size_t>(got);
    }
    return bytes;
  }
  // One whole packet by its header.
  std::optional<std::vector<std::uint8_t>> ReadPacket() const {
    auto header = Read(6);
    if (!header) return std::nullopt;
    std::uint32_t total = 0;
    std::memcpy(&total, header->data() + 2, 4);
    auto body = Read(total - 6);
    if (!body) return std::nullopt;
    header->insert(header->end(), body->begin(), body->end());
    return header;
  }
  // True when nothing arrives from the client within the time given.
  [[nodiscard]] bool Quiet(std::chrono::milliseconds wait) const {
    pollfd p{client_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) == 0;
  }
  // True when the client closed its end (read gives 0) within the guard.
  [[nodiscard]] bool SeesClose() const {
    pollfd p{client_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(kGuard.count())) != 1) return false;
    std::uint8_t byte = 0;
    return ::recv(client_, &byte, 1, 0) == 0;
  }

 private:
  int listen_ = -1;
  int client_ = -1;
  int port_ = 0;
};

}  // namespace tobbel::test
