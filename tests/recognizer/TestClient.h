#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace tobbel::test {

// The game's side in the stand-in service's tests: a blocking TCP client on 127.0.0.1 (or the
// service's own loopback address) whose waits are guarded, so a silent service fails the test
// instead of hanging it.
class TestClient {
 public:
  static constexpr int kGuardMs = 10000;

  // receiveBuffer: the socket's receive buffer when not 0 (a client that never reads fills a
  // small one soon).
  explicit TestClient(int port, const char* address = "127.0.0.1", int receiveBuffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0)
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~TestClient() { ::close(fd_); }
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  [[nodiscard]] bool Connected() const { return connected_; }
  // Gives up (false) when the service has not taken the bytes within the guard.
  bool Send(std::span<const std::uint8_t> bytes) const {
    std::size_t at = 0;
    while (at < bytes.size()) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, kGuardMs) != 1) return false;
      const ssize_t n =
          ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  // One whole packet; nothing when the connection ends or the guard passes.
  std::optional<std::vector<std::uint8_t>> ReadPacket() const {
    auto header = Read(6);
    if (!header) return std::nullopt;
    std::uint32_t total = 0;
    std::memcpy(&total, header->data() + 2, 4);
    if (total < 6) return std::nullopt;
    auto body = Read(total - 6);
    if (!body) return std::nullopt;
    header->insert(header->end(), body->begin(), body->end());
    return header;
  }
  // True when the service closed the connection within the guard.
  [[nodiscard]] bool SeesClose() const {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, kGuardMs) != 1) return false;
    std::uint8_t byte = 0;
    return ::recv(fd_, &byte, 1, 0) <= 0;
  }

 private:
  std::optional<std::vector<std::uint8_t>> Read(std::size_t n) const {
    std::vector<std::uint8_t> bytes(n);
    std::size_t at = 0;
    while (at < n) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kGuardMs) != 1) return std::nullopt;
      const ssize_t got = ::recv(fd_, bytes.data() + at, n - at, 0);
      if (got <= 0) return std::nullopt;
      at += static_cast<std::size_t>(got);
    }
    return bytes;
  }

  int fd_ = -1;
  bool connected_ = false;
};

}  // namespace tobbel::test
