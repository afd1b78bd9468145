#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tobbel::test {

// One request as the test server received it.
struct HttpRequestRecord {
  std::string method;
  std::string target;  // path and query, as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The value of the first header of that name (names compare without case), or "" if absent.
  [[nodiscard]] std::string Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          })) {
        return value;
      }
    }
    return "";
  }
};

// A small real HTTP/1.1 server on 127.0.0.1 with a port of its own, serving one connection at a
// time on a background thread: it records every request and answers each with the status and
// body set for its path (200 and "{}" by default), then closes the connection.
class HttpTestServer {
 public:
  // Port 0: one the system hands out. A fixed port (the game's own 25608, for whole-program
  // runs) must be free; such tests hold the ctest lock on the game's ports and listen on a
  // loopback address of their own (127.0.0.2), so other tests' games never reach them.
  explicit HttpTestServer(int port = 0, const char* host = "127.0.0.1") : host_(host) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("test server: no socket");
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (::inet_pton(AF_INET, host, &address.sin_addr) != 1)
      throw std::runtime_error("test server: not an IPv4 address");
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0) {
      ::close(listener_);
      throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
      ::close(listener_);
      throw std::runtime_error("test server: no pipe");
    }
    thread_ = std::thread([this] { Serve(); });
  }

  ~HttpTestServer() {
    const char stop = 's';
    [[maybe_unused]] const auto written = ::write(wake_[1], &stop, 1);
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] std::string Host() const { return host_ + ":" + std::to_string(port_); }
  [[nodiscard]] std::string Url(std::string_view target) const {
    return "http://" + Host() + std::string(target);
  }

  // How to answer requests whose path (the target without its query) is this one.
  void Respond(std::string path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    answers_[std::move(path)] = {status, std::move(body)};
  }

  [[nodiscard]] std::vector<HttpRequestRecord> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  [[nodiscard]] std::size_t RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }

 private:
  struct Answer {
    int status = 200;
    std::string body = "{}";
  };

  void Serve() {
    for (;;) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents != 0) return;
      if ((fds[0].revents & POLLIN) == 0) continue;
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      const bool stopping = !HandleConnection(connection);
      ::close(connection);
      if (stopping) return;
    }
  }

  // Reads more bytes of the connection into buffer; false at end of stream, error or stop.
  bool ReadMore(int connection, std::string& buffer, bool& stop) const {
    pollfd fds[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) return false;
    if (fds[1].revents != 0) {
      stop = true;
      return false;
    }
    char chunk[4096];
    const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  static void SendAll(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  // Serves one request on the connection; false when the server is being stopped.
  bool HandleConnection(int connection) {
    std::string buffer;
    bool stop = false;
    std::size_t headEnd = std::string::npos;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (!ReadMore(connection, buffer, stop)) return !stop;
    }
    HttpRequestRecord request;
    std::size_t lineStart = 0;
    std::size_t contentLength = 0;
    bool first = true;
    while (lineStart < headEnd) {
      std::size_t lineEnd = buffer.find("\r\n", lineStart);
      const std::string line = buffer.substr(lineStart, lineEnd - lineStart);
      lineStart = lineEnd + 2;
      if (first) {
        first = false;
        const std::size_t space1 = line.find(' ');
        const std::size_t space2 = line.find(' ', space1 + 1);
        request.method = line.substr(0, space1);
        request.target = line.substr(space1 + 1, space2 - space1 - 1);
        continue;
      }
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      request.headers.emplace_back(line.substr(0, colon), value);
    }
    const std::string length = request.Header("Content-Length");
    if (!length.empty()) contentLength = std::stoul(length);
    if (request.Header("Expect") == "100-continue") {
      SendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    std::string body = buffer.substr(headEnd + 4);
    while (body.size() < contentLength) {
      if (!ReadMore(connection, body, stop)) return !stop;
    }
    request.body = body.substr(0, contentLength);

    Answer answer;
    {
      std::lock_guard lock(mutex_);
      const std::string path = request.target.substr(0, request.target.find('?'));
      if (const auto found = answers_.find(path); found != answers_.end()) answer = found->second;
      requests_.push_back(std::move(request));
    }
    const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                              Reason(answer.status) + "\r\nContent-Type: text/plain\r\n" +
                              "Content-Length: " + std::to_string(answer.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + answer.body;
    SendAll(connection, reply);
    return true;
  }

  static std::string Reason(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 404:
        return "Not Found";
      case 500:
        return "Internal Server Error";
      default:
        return "Status";
    }
  }

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::string host_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<HttpRequestRecord> requests_;
};

// A port on 127.0.0.1 that refuses connections for as long as this object lives: the socket is
// bound, so nothing else takes the port, but never listens.
class RefusingPort {
 public:
  explicit RefusingPort(const char* host = "127.0.0.1") : host_(host) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (socket_ < 0 || ::inet_pton(AF_INET, host, &address.sin_addr) != 1 ||
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error(std::string("refusing port: cannot bind ") + host);
    }
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() { ::close(socket_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] std::string Host() const { return host_ + ":" + std::to_string(port_); }

 private:
  std::string host_;
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace tobbel::test
