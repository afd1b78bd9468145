#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tobbel::test {

// A bare TCP connection to a server, from a loopback address of the caller's choosing, for
// clients that misbehave on purpose: heads sent a byte at a time, pipelined requests, headers
// without end. Every read has a deadline.
class RawConnection {
 public:
  struct Response {
    int status = 0;
    std::string head;
    std::string body;
  };

  RawConnection(const std::string& from, const std::string& host, int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  [[nodiscard]] bool Connected() const { return fd_ >= 0; }
  // False once the peer has closed or reset the connection.
  bool Send(const std::string& bytes);
  // Whether the server has closed its side (or reset it), waiting at most `wait` to see.
  [[nodiscard]] bool ClosedByPeer(std::chrono::milliseconds wait);
  // Whether anything from the server can be read now.
  [[nodiscard]] bool Readable(std::chrono::milliseconds wait);
  // The next whole response (with its Content-Length body), none by the deadline or at the end.
  std::optional<Response> Read(std::chrono::milliseconds deadline);

 private:
  bool Fill(std::chrono::steady_clock::time_point until);

  int fd_ = -1;
  std::string buffer_;
  bool ended_ = false;
};

}  // namespace tobbel::test
