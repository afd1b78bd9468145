/*
 * Keeps one Asio context running on its own thread; the work guard stops run() from returning
 * while nothing is pending.
 */
#include "platform/net/NetIoThread.h"

namespace tobbel {

NetIoThread& NetIoThread::Shared() {
  static NetIoThread shared;
  return shared;
}

NetIoThread::NetIoThread() : work_(asio::make_work_guard(context_)) {
  thread_ = std::thread([this] { context_.run(); });
}

NetIoThread::~NetIoThread() {
  work_.reset();
  context_.stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tobbel
