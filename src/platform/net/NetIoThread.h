#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <thread>

namespace tobbel {

// The one I/O thread of the process's network connections, started at first use and joined when
// the program ends. Only platform/net sees it; game code never includes Asio.
class NetIoThread {
 public:
  [[nodiscard]] static NetIoThread& Shared();
  [[nodiscard]] asio::io_context& Context() { return context_; }

  NetIoThread(const NetIoThread&) = delete;
  NetIoThread& operator=(const NetIoThread&) = delete;
  ~NetIoThread();

 private:
  NetIoThread();

  asio::io_context context_{1};
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace tobbel
