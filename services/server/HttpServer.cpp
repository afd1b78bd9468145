/*
 * Serves HTTP and HTTPS with Boost.Asio and Beast on a few network threads, and runs blocking
 * routes on a pool. Accept asks ConnectionSlots about a new socket, which then becomes a
 * Connection, waits in waiting_ or is closed. A Connection goes round from ReadHead over Dispatch
 * to Write until it closes; its destructor frees the slot, and Promote starts the next one waiting
 * from that address. The network threads share the slots and waiting_ under mutex_. Listen has to
 * come before Start, which accepts only on the listeners it finds.
 */
#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <strings.h>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ConnectionSlots.h"

namespace tobbel::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

std::string AddressText(const asio::ip::address& address) {
  // An IPv4 client on an IPv6 socket shows a v4-mapped address. Written as plain IPv4 it has one
  // text on either kind of listener, and so one count of slots.
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
  return address.to_string();
}

// Beast's HTTP errors share one category; bad_method serves only to get at it.
bool IsHttpError(const beast::error_code& ec) {
  return ec.category() == make_error_code(http::error::bad_method).category();
}

}  // namespace

class HttpServer::Impl {
 public:
  // The network threads: a few, each connection on a strand of its own.
  static constexpr int kThreads = 4;

  // The retry timer runs on the acceptor's strand, so the two never work at once. Handlers keep a
  // reference to the listener, which is why listeners_ holds pointers: growing the vector does not
  // move them.
  struct Listener {
    explicit Listener(asio::io_context& ioc)
        : acceptor(asio::make_strand(ioc)), retry(acceptor.get_executor()) {}
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    const HttpRouter* router = nullptr;
    std::unique_ptr<asio::ssl::context> tls;
  };

  Impl(const Limits& limits, ServerLog& log, std::size_t workers)
      : limits_(limits),
        log_(log),
        ioc_(kThreads),
        pool_(workers),
        slots_(limits.perAddress, limits.total),
        sweep_(ioc_) {}

  ~Impl() {
    // Pending handlers are destroyed with ioc_ and take the last hold on their connections along,
    // whose destructors call Left. By then mutex_ and slots_ are gone, as they are declared after
    // ioc_; the flag, declared before it, makes Left return without touching them.
    stopping_ = true;
    waiting_.clear();
    listeners_.clear();
  }

  void Listen(const std::string& address, int port, const HttpRouter& router, const Tls* tls);
  void Start();
  void Stop();

  // A served connection of the address ended: its slot goes to one waiting, if any.
  void Left(const std::string& address) {
    if (stopping_) return;
    std::optional<std::uint64_t> next;
    {
      std::lock_guard lock(mutex_);
      next = slots_.Leave(address);
    }
    // Posted rather than called, since Left runs inside a connection's destructor; the next
    // connection starts from a handler of its own.
    if (next) asio::post(ioc_, [this, id = *next, address] { Promote(id, address); });
  }
  [[nodiscard]] bool Crowded(const std::string& address) {
    std::lock_guard lock(mutex_);
    return slots_.Crowded(address);
  }

  const Limits limits_;
  ServerLog& log_;

 private:
  struct Waiting {
    tcp::socket socket;
    Listener* listener;
    std::string address;
    Clock::time_point since;
  };

  void Accept(Listener& listener);
  void Spawn(Listener& listener, tcp::socket socket, const std::string& address);
  void Promote(std::uint64_t id, const std::string& address);
  void Sweep();

  std::atomic<bool> stopping_{false};
  asio::io_context ioc_;  // before everything that holds a socket: it goes last

 public:
  asio::thread_pool pool_;

 private:
  std::mutex mutex_;  // over the slots, the waiting connections and their ids
  ConnectionSlots slots_;
  asio::steady_timer sweep_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::unordered_map<std::uint64_t, Waiting> waiting_;
  std::uint64_t nextId_ = 0;
  std::vector<std::thread> threads_;
};

// One client's connection: reads a head, then its body, each within its deadline; answers;
// and goes on with the next request (pipelined ones are already in the buffer) or closes.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
 public:
  // The buffer may grow to the largest head and body allowed and 64 KB more, which leaves room for
  // the start of pipelined requests.
  template <class... Args>
  Connection(HttpServer::Impl& server, const HttpRouter& router, std::string address,
             std::string local, Args&&... stream)
      : server_(server),
        router_(router),
        stream_(std::forward<Args>(stream)...),
        buffer_(server.limits_.headBytes + server.limits_.bodyBytes + 64 * 1024),
        address_(std::move(address)),
        local_(std::move(local)) {}
  // Each pending handler holds a shared pointer to the connection. However it ends, by error,
  // deadline or shutdown, the last handler to go brings it here, and the slot is given back
  // exactly once.
  ~Connection() { server_.Left(address_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Begin() {
    if constexpr (kTls) {
      // The handshake has the time of a head to finish; ReadHead then starts the clock anew.
      Lowest().expires_after(server_.limits_.head);
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                if (!ec) self->ReadHead();
                              });
    } else {
      ReadHead();
    }
  }

 private:
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

  void ReadHead() {
    // A parser reads one message, so each request gets a new one. Bytes already read past the last
    // request stay in buffer_ and are parsed first.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.limits_.headBytes));
    parser_->body_limit(server_.limits_.bodyBytes);
    Lowest().expires_after(server_.limits_.head);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnHead(ec); });
  }

  void OnHead(beast::error_code ec) {
    if (ec == http::error::header_limit)
      return Fail(431,
                  "request head over " + std::to_string(server_.limits_.headBytes / 1024) + " KB");
    // A Content-Length over the limit is known from the head, so the refusal comes before any of
    // the body is waited for.
    if (ec == http::error::body_limit) return Fail(413, TooLarge());
    if (ec) {
      // A head cut short or too slow has no one to read an answer; a malformed one has.
      if (IsHttpError(ec) && ec != http::error::end_of_stream && ec != http::error::partial_message)
        Fail(400, "malformed request: " + ec.message());
      return;
    }
    const auto& head = parser_->get();
    if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) >
        server_.limits_.headerCount)
      return Fail(431,
                  "more than " + std::to_string(server_.limits_.headerCount) + " header fields");
    // Two of either let two readers of one request see two different requests.
    if (head.count(http::field::host) > 1) return Fail(400, "more than one Host header");
    if (head.count(http::field::content_length) > 1)
      return Fail(400, "more than one Content-Length header");
    if (head.count(http::field::content_length) > 0 &&
        head.count(http::field::transfer_encoding) > 0)
      return Fail(400, "both Content-Length and Transfer-Encoding");
    // A request without a body is complete with its head.
    if (parser_->is_done()) return Dispatch();
    const auto expect = head[http::field::expect];
    // The client holds its body back until it is told to go on. The checks above come first, so a
    // request they refuse never has its body sent for. The interim answer is a member, as it has
    // to outlive the write.
    if (expect.size() == 12 && strncasecmp(expect.data(), "100-continue", 12) == 0) {
      continue_.emplace(http::status::continue_, head.version());
      Lowest().expires_after(server_.limits_.write);
      return http::async_write(
          stream_, *continue_,
          [self = this->shared_from_this()](beast::error_code written, std::size_t) {
            if (!written) self->ReadBody();
          });
    }
    ReadBody();
  }

  // Needs the parser with its head still in place, so it cannot be called once Dispatch has
  // released it. The path is decoded as in Dispatch, and so finds the same route.
  [[nodiscard]] std::string TooLarge() const {
    const auto& head = parser_->get();
    const std::string target(head.target());
    return router_.BodyTooLarge(std::string(head.method_string()),
                                HttpRequest::Decode(target.substr(0, target.find('?')), false));
  }

  void ReadBody() {
    Lowest().expires_after(server_.limits_.body);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnBody(ec); });
  }

  void OnBody(beast::error_code ec) {
    if (ec == http::error::body_limit) return Fail(413, TooLarge());
    if (ec) {
      // A body cut short gets no answer, like a head cut short: the client has gone.
      if (IsHttpError(ec) && ec != http::error::partial_message)
        Fail(400, "malformed request: " + ec.message());
      return;
    }
    Dispatch();
  }

  void Dispatch() {
    // A handler may take as long as it needs; Write sets the next deadline.
    Lowest().expires_never();
    auto message = parser_->release();
    parser_.reset();
    // Kept in members because the message is gone by the time the answer is written.
    version_ = message.version();
    keepAlive_ = message.keep_alive();
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    const std::size_t mark = request.target.find('?');
    // Split before decoding, so that an encoded "%3F" stays part of the path and does not begin a
    // query. A '+' in a path stays a '+'.
    request.path = HttpRequest::Decode(request.target.substr(0, mark), false);
    if (mark != std::string::npos) request.query = request.target.substr(mark + 1);
    for (const auto& field : message)
      request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request.body = std::move(message.body());
    request.remoteAddress = address_;
    request.localAddress = local_;
    if (router_.Quick(request)) {
      HttpResponse response;
      router_.Handle(request, response);
      return Write(std::move(response));
    }
    // The worker runs the handler and leaves the stream alone; the answer goes back to the
    // connection's strand to be written. Holding self keeps the connection, and with it the slot,
    // until then.
    asio::post(
        server_.pool_, [self = this->shared_from_this(), request = std::move(request)]() mutable {
          auto response = std::make_shared<HttpResponse>();
          self->router_.Handle(request, *response);
          // The stream is reached by reference before self is moved: the order in which post's
          // arguments are evaluated is not fixed, so self could already be empty there.
          auto& executor = self->stream_;
          asio::post(executor.get_executor(),
                     [self = std::move(self), response] { self->Write(std::move(*response)); });
        });
  }

  void Write(HttpResponse answer) {
    // A member, since the write refers to it until its handler has run.
    response_.emplace();
    response_->version(version_);
    response_->result(static_cast<unsigned>(answer.status));
    // insert adds a field where set would replace it, so a header given twice, such as Set-Cookie,
    // goes out twice.
    for (const auto& [name, value] : answer.headers)
      response_->insert(name, value);
    response_->body() = std::move(answer.body);
    // Others of this address wait for a turn: this one makes room after its answer.
    const bool keep = keepAlive_ && !closing_ && !server_.Crowded(address_);
    response_->keep_alive(keep);
    // Works out Content-Length from the body, so it comes after the body is set.
    response_->prepare_payload();
    Lowest().expires_after(server_.limits_.write);
    http::async_write(stream_, *response_,
                      [self = this->shared_from_this(), keep](beast::error_code ec, std::size_t) {
                        if (ec) return;
                        // Uses the decision the Connection header told the client, not a new one:
                        // the address may have become crowded, or stopped being so, during the
                        // write.
                        if (keep)
                          self->ReadHead();
                        else
                          self->Shutdown();
                      });
  }

  // The answer to a request that cannot be read on; the connection closes after it.
  void Fail(int status, const std::string& reason) {
    closing_ = true;
    keepAlive_ = false;
    // A request that fails before its version is read may show 0; it is answered as HTTP/1.1,
    // which Beast writes as 11.
    if (parser_) version_ = parser_->get().version() ? parser_->get().version() : 11;
    HttpResponse response;
    HttpRouter::Refuse(response, status, reason);
    Write(std::move(response));
  }

  void Shutdown() {
    if constexpr (kTls) {
      // The client gets two seconds to close the TLS session in turn. The handler does nothing but
      // hold the connection until then.
      Lowest().expires_after(std::chrono::seconds(2));
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
    } else {
      // The rest of what the client sends is read and dropped for a moment, so that the answer
      // is not lost to a reset.
      beast::error_code ignored;
      Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
      // Set once for the whole drain and not renewed in Drain: a client that goes on sending is
      // still cut off after two seconds.
      Lowest().expires_after(std::chrono::seconds(2));
      Drain();
    }
  }

  void Drain() {
    Lowest().async_read_some(asio::buffer(drain_),
                             [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                               if (!ec) self->Drain();
                             });
  }

  HttpServer::Impl& server_;
  const HttpRouter& router_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::empty_body>> continue_;
  std::optional<http::response<http::string_body>> response_;
  std::array<char, 4096> drain_{};
  std::string address_;
  std::string local_;
  unsigned version_ = 11;
  bool keepAlive_ = false;
  bool closing_ = false;
};

void HttpServer::Impl::Listen(const std::string& address, int port, const HttpRouter& router,
                              const Tls* tls) {
  auto listener = std::make_unique<Listener>(ioc_);
  listener->router = &router;
  if (tls) {
    listener->tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    beast::error_code ec;
    listener->tls->set_options(asio::ssl::context::default_workarounds |
                               asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                               asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    // The certificate and key are read here, so a missing or wrong file stops the server at the
    // start and not at the first handshake.
    listener->tls->use_certificate_chain_file(tls->cert, ec);
    if (!ec) listener->tls->use_private_key_file(tls->key, asio::ssl::context::pem, ec);
    if (ec)
      throw std::runtime_error("cannot load the TLS certificate " + tls->cert + " and key " +
                               tls->key + ": " + ec.message());
  }
  beast::error_code ec;
  const auto ip = asio::ip::make_address(address, ec);
  if (ec) throw std::runtime_error(address + " is no IP address");
  const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  auto& acceptor = listener->acceptor;
  // Each step runs only if the one before it succeeded, so ec still holds the first failure when
  // it is reported.
  acceptor.open(endpoint.protocol(), ec);
  // SO_REUSEADDR alone: a restart takes the port at once, but a second server on the same port
  // fails instead of sharing it (SO_REUSEPORT would split the games between the two).
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  // A school's devices arrive together after the bell: a long queue of waiting connections.
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + " (" +
                             ec.message() + ")");
  // Added only once it listens; after a throw the local pointer closes the acceptor.
  listeners_.push_back(std::move(listener));
}

void HttpServer::Impl::Accept(Listener& listener) {
  // Each connection's socket on a strand of its own: its handlers never run at once.
  listener.acceptor.async_accept(
      asio::make_strand(ioc_), [this, &listener](beast::error_code ec, tcp::socket socket) {
        // Returning without another Accept ends the chain for this listener.
        if (ec == asio::error::operation_aborted || stopping_) return;
        if (ec) {
          // Out of descriptors, say: wait a moment rather than spin.
          log_.Folded("accept", "cannot take a connection: " + ec.message());
          listener.retry.expires_after(std::chrono::milliseconds(100));
          listener.retry.async_wait([this, &listener](beast::error_code wait) {
            if (!wait) Accept(listener);
          });
          return;
        }
        beast::error_code gone;
        const auto remote = socket.remote_endpoint(gone);
        // A client that left before it was looked at has no address to count; its socket closes
        // here without taking a slot.
        if (!gone) {
          const std::string address = AddressText(remote.address());
          ConnectionSlots::Verdict verdict;
          std::size_t count = 0;
          {
            // Taking a place in the queue and entering waiting_ happen under one lock. In between,
            // another thread could free a slot for this id, and Promote would not find it and
            // would give the slot away.
            std::lock_guard lock(mutex_);
            const std::uint64_t id = ++nextId_;
            verdict = slots_.Arrive(address, id);
            count = slots_.Count();
            if (verdict == ConnectionSlots::Verdict::kWait)
              waiting_.emplace(id, Waiting{std::move(socket), &listener, address, Clock::now()});
          }
          // Outside the lock, because a Connection destroyed early calls Left, which takes the
          // same mutex. The socket has been moved only when the verdict was to wait; a refused one
          // closes unanswered when this handler ends.
          if (verdict == ConnectionSlots::Verdict::kServe)
            Spawn(listener, std::move(socket), address);
          if (verdict == ConnectionSlots::Verdict::kRefuse)
            log_.Folded("connections", "refusing connections: " + std::to_string(count) +
                                           " open, the most this server holds (the latest from " +
                                           address + ")");
        }
        Accept(listener);
      });
}

void HttpServer::Impl::Spawn(Listener& listener, tcp::socket socket, const std::string& address) {
  beast::error_code ec;
  const auto local = socket.local_endpoint(ec);
  const std::string localText = ec ? std::string() : AddressText(local.address());
  // The shared pointer made here is temporary: from Begin on, the handlers of pending operations
  // alone keep the connection alive.
  if (listener.tls)
    std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(
        *this, *listener.router, address, localText, std::move(socket), *listener.tls)
        ->Begin();
  else
    std::make_shared<Connection<beast::tcp_stream>>(*this, *listener.router, address, localText,
                                                    std::move(socket))
        ->Begin();
}

// Leave has already counted this id as served, so the slot must be used or given back.
void HttpServer::Impl::Promote(std::uint64_t id, const std::string& address) {
  std::optional<Waiting> waiting;
  {
    std::lock_guard lock(mutex_);
    if (const auto it = waiting_.find(id); it != waiting_.end()) {
      waiting.emplace(std::move(it->second));
      waiting_.erase(it);
    }
  }
  if (!waiting) {
    // Given up while its turn came: the slot passes on.
    Left(address);
    return;
  }
  Spawn(*waiting->listener, std::move(waiting->socket), address);
}

void HttpServer::Impl::Sweep() {
  const auto now = Clock::now();
  std::unique_lock lock(mutex_);
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (now - it->second.since >= limits_.wait) {
      // An id whose turn has just come is no longer in the queue, and Forget then changes no
      // count. Erasing it here still closes the socket, and Promote finds nothing and hands the
      // slot on.
      slots_.Forget(it->second.address, it->first);
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
  // Released before the log's work, so that accepting and closing need not wait for it.
  lock.unlock();
  log_.Tick();
  // One look a second, so a waiting connection may outlast its limit by about that long.
  sweep_.expires_after(std::chrono::seconds(1));
  sweep_.async_wait([this](beast::error_code ec) {
    if (!ec) Sweep();
  });
}

void HttpServer::Impl::Start() {
  // The first accepts and the first sweep are set up before a network thread runs. Their pending
  // operations give run() work, without which it would return at once.
  for (auto& listener : listeners_)
    Accept(*listener);
  Sweep();
  for (int i = 0; i < kThreads; ++i)
    threads_.emplace_back([this] { ioc_.run(); });
}

void HttpServer::Impl::Stop() {
  // Makes a second call harmless: the destructor calls Stop again after an explicit one.
  if (threads_.empty()) return;
  // The acceptors close with the rest when the server goes; nothing is taken from here on.
  stopping_ = true;
  ioc_.stop();
  for (auto& thread : threads_)
    thread.join();
  threads_.clear();
  // Blocking handlers already handed to the pool are waited for, but their answers go to a stopped
  // io_context and are not sent. It comes after the network threads are joined, so none of them
  // can post more work.
  pool_.join();
}

HttpServer::HttpServer(Limits limits, ServerLog& log, std::size_t workers)
    : limits_(limits), impl_(std::make_unique<Impl>(limits, log, workers)) {}

HttpServer::~HttpServer() {
  // Joins the threads before impl_ is destroyed, as they run handlers that use it.
  Stop();
}

void HttpServer::Listen(const std::string& address, int port, const HttpRouter& router,
                        const Tls* tls) {
  impl_->Listen(address, port, router, tls);
}

void HttpServer::Start() {
  impl_->Start();
}

void HttpServer::Stop() {
  impl_->Stop();
}

}  // namespace tobbel::server
