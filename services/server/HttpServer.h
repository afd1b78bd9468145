#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "HttpRouter.h"
#include "ServerLog.h"

namespace tobbel::server {

// The HTTP layer: a few network threads hold every connection, event-driven, so slow and idle
// clients cost a little memory and nobody else's time; routes that touch the store run on a
// pool of workers. Each connection has a deadline for each request head and each body, limits
// on the head's size and header count, and a share of the connections by client address.
// Pipelined requests are answered in order.
class HttpServer {
 public:
  struct Limits {
    std::chrono::seconds head{5};   // for each request head, idle time before it included
    std::chrono::seconds body{10};  // for each body
    std::chrono::seconds write{30};
    std::chrono::seconds wait{10};  // for a turn when the address has its share
    std::size_t headBytes = 16 * 1024;
    std::size_t headerCount = 64;
    std::size_t bodyBytes = 64 * 1024;
    // A classroom behind one address (NAT) fits in an address's share.
    std::size_t perAddress = 256;
    std::size_t total = 4096;
  };
  struct Tls {
    std::string cert;
    std::string key;
  };

  HttpServer(Limits limits, ServerLog& log, std::size_t workers);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Takes the address and port for the router's paths (kept by reference). Throws
  // std::runtime_error with the reason when it cannot. tls: nullptr for plain HTTP.
  void Listen(const std::string& address, int port, const HttpRouter& router,
              const Tls* tls = nullptr);
  // Serves until Stop, on threads of its own.
  void Start();
  void Stop();

  [[nodiscard]] const Limits& GetLimits() const { return limits_; }

  class Impl;  // the network side, with its connections

 private:
  Limits limits_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tobbel::server
