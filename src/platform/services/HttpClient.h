#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/FrameService.h"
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

  // timeLimit bounds the whole request (connect, send, wait and body), so a server that accepts
  // and never answers still ends it with an error; zero sets no limit.
  void Get(const std::string& url, Callback callback,
           std::chrono::milliseconds timeLimit = std::chrono::milliseconds::zero());
  void Post(const std::string& url, std::string body, const Headers& headers, Callback callback);

  void Pump() override;

  // Requests started and not yet handed to their callbacks.
  [[nodiscard]] std::size_t Pending() const;

  // Without a time limit only a connect that hangs (a host that drops
  // packets) is given up after this long, so such requests still end with an error.
  static constexpr long kConnectTimeoutSeconds = 10;

 private:
  struct Request;
  struct Impl;

  void Start(std::unique_ptr<Request> request, const std::string& url,
             std::chrono::milliseconds timeLimit);

  std::unique_ptr<Impl> impl_;
};

}  // namespace tobbel
