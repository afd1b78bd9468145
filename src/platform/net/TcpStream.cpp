/*
 * Implements the stream on Asio by posting each public call to a strand, so the socket and the
 * write queue are touched by one handler at a time without a lock. Handlers hold a shared pointer
 * to the stream, which keeps it alive until they have run. Receiving and writing are chains in
 * which one completion starts the next operation. Results go to the listener, which is locked anew
 * for each completion.
 */
#include "platform/net/TcpStream.h"

#include <asio/bind_executor.hpp>
#include <asio/ip/address_v4.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/write.hpp>
#include <deque>
#include <span>
#include <utility>

#include "platform/net/NetIoThread.h"
#include "platform/net/TcpErrorName.h"

namespace tobbel {
namespace {

class AsioTcpStream final : public TcpStream, public std::enable_shared_from_this<AsioTcpStream> {
 public:
  AsioTcpStream(std::weak_ptr<TcpStreamListener> listener, std::size_t receiveBufferBytes)
      : strand_(asio::make_strand(NetIoThread::Shared().Context())),
        socket_(strand_),
        listener_(std::move(listener)),
        receive_(receiveBufferBytes) {}

  void Connect(const std::string& address, std::uint16_t port) override {
    // shared_from_this needs an existing shared owner, which Make provides; a call from the
    // constructor would throw.
    asio::post(strand_, [self = shared_from_this(), address, port] {
      std::error_code ec;
      const asio::ip::address_v4 parsed = asio::ip::make_address_v4(address, ec);
      if (ec) {
        // Reported from the strand like a real connect result, so the listener is not called back
        // inside the caller's Connect.
        self->ConnectDone("AddressNotAvailable");
        return;
      }
      self->socket_.async_connect(
          asio::ip::tcp::endpoint(parsed, port),
          asio::bind_executor(self->strand_, [self](const std::error_code& error) {
            self->ConnectDone(error ? TcpErrorName(error) : std::string());
          }));
    });
  }

  void StartReceive() override {
    asio::post(strand_, [self = shared_from_this()] { self->ReceiveNext(); });
  }

  void Send(int tag, std::vector<std::uint8_t>&& bytes) override {
    asio::post(strand_, [self = shared_from_this(), tag, bytes = std::move(bytes)]() mutable {
      self->writes_.push_back({tag, std::move(bytes)});
      // A size of 1 means the queue was empty and no write is running. With 2 or more, the
      // completion of the front write starts the next one.
      if (self->writes_.size() == 1) self->WriteFront();
    });
  }

  void Close() override {
    asio::post(strand_, [self = shared_from_this()] {
      std::error_code ignored;
      if (self->socket_.is_open()) {
        // The error_code overloads keep a connection that is already broken from throwing on the
        // I/O thread. A pending read or write then completes with an error through its usual
        // handler.
        self->socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        self->socket_.close(ignored);
      }
    });
  }

 private:
  struct PendingWrite {
    int tag;
    std::vector<std::uint8_t> bytes;
  };

  void ConnectDone(const std::string& error) {
    if (auto listener = listener_.lock()) listener->OnConnectDone(error);
  }

  void ReceiveNext() {
    socket_.async_read_some(
        asio::buffer(receive_),
        asio::bind_executor(
            strand_, [self = shared_from_this()](const std::error_code& error, std::size_t n) {
              auto listener = self->listener_.lock();
              if (!listener) return;
              // An empty read without an error is treated as end of stream, so the loop cannot
              // spin on reads that bring nothing.
              if (error || n == 0) {
                const std::error_code why =
                    error ? error : asio::error::make_error_code(asio::error::eof);
                listener->OnReceiveFailed(TcpErrorName(why));
                return;
              }
              // The span points into receive_, which the next read overwrites, so the listener
              // must copy what it wants to keep before returning.
              if (listener->OnReceiveDone(std::span<const std::uint8_t>(self->receive_.data(), n)))
                self->ReceiveNext();
            }));
  }

  void WriteFront() {
    asio::async_write(socket_, asio::buffer(writes_.front().bytes),
                      asio::bind_executor(strand_, [self = shared_from_this()](
                                                       const std::error_code& error, std::size_t) {
                        // Taken out of the queue before the listener is told, so the bytes can be
                        // handed back to it.
                        PendingWrite done = std::move(self->writes_.front());
                        self->writes_.pop_front();
                        const std::string name = error ? TcpErrorName(error) : std::string();
                        if (auto listener = self->listener_.lock())
                          listener->OnSendDone(done.tag, name, std::move(done.bytes));
                        // Goes on after a failed write or without a listener, so the queue drains
                        // and each waiting packet gets its own completion.
                        if (!self->writes_.empty()) self->WriteFront();
                      }));
  }

  // Must stay declared before socket_, which is constructed from it.
  asio::strand<asio::io_context::executor_type> strand_;
  asio::ip::tcp::socket socket_;
  std::weak_ptr<TcpStreamListener> listener_;
  std::vector<std::uint8_t> receive_;
  std::deque<PendingWrite> writes_;  // the front one is being written
};

}  // namespace

std::shared_ptr<TcpStream> TcpStream::Make(std::weak_ptr<TcpStreamListener> listener,
                                           std::size_t receiveBufferBytes) {
  return std::make_shared<AsioTcpStream>(std::move(listener), receiveBufferBytes);
}

}  // namespace tobbel
