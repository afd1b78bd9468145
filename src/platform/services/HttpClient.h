#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/services/HttpResult.h"

namespace tobbel {

// Asynchronous HTTP requests driven by the frame: Get and Post only queue a request, and Pump
// (once per frame, on the main thread) moves every transfer along without blocking and runs the
// callbacks of those that finished. A callback therefore never runs inside Get or Post, and may
// itself start new requests. Several requests may be in flight at once.
//
// Main thread only. Destroying the client drops the requests still in flight without calling
// their callbacks.
class HttpClient final : public FrameService {
 public:
  using Callback = std::function<void(const HttpResult&)>;
  // Request headers, each one line "name: value".
  using Headers = std::vector<std::string>;

  // The process-wide client; main adds it to the engine's frame services.
  [[nodiscard]] static HttpClient& Shared();

  HttpClient();
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A limit on the whole request (connect, send, wait and body): a server that accepts and never
  // answers, or trickles a byte a second, still ends the request with an error.
  static constexpr std::chrono::milliseconds kDefaultTimeLimit = std::chrono::seconds(30);
  // Reply bodies are cut, and the request failed, as soon as they pass this.
  static constexpr std::size_t kMaxBodyBytes = 1 << 20;

  void Get(const std::string& url, Callback callback,
           std::chrono::milliseconds timeLimit = kDefaultTimeLimit);
  void Post(const std::string& url, std::string body, const Headers& headers, Callback callback,
            std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

  void Pump() override;

  // Requests started and not yet handed to their callbacks.
  [[nodiscard]] std::size_t Pending() const;

  // A connect that hangs (a host that drops packets) is given up after this long at the latest.
  static constexpr long kConnectTimeoutSeconds = 10;

  // One transfer; opaque outside the client.
  struct Request;

 private:
  struct Impl;

  void Start(std::unique_ptr<Request> request, const std::string& url,
             std::chrono::milliseconds timeLimit);

  std::unique_ptr<Impl> impl_;
};

}  // namespace tobbel
