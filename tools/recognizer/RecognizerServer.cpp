/*
 * Listens on a TCP port for the game, cuts the incoming bytes into packets, decodes the picture in
 * each and sends back the steps a ReplyPlan gives for it, at once or after a delay. Everything
 * after setup runs inside the io_context on the thread that calls Run, so the handlers take turns
 * and share State without a lock. Accept wraps each new socket in a Session and closes the one
 * before it. A Session stays alive through the shared pointer its pending handlers hold, even
 * after State has let go of it.
 */
#include "RecognizerServer.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <iostream>

#include "JpegProbe.h"
#include "recognition/PacketFramer.h"
#include "recognition/SocketDataConvertor.h"

namespace tobbel::recognizer {

using asio::ip::tcp;

struct RecognizerServer::State {
  Settings settings;
  ReplyPlan& plan;
  FrameSummary& summary;
  // Declared before the acceptor, which is built on it. The 1 tells asio that a single thread will
  // run the context.
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  JpegProbe probe;
  SocketDataConvertor codec;
  int connections = 0;

  class Session;
  std::shared_ptr<Session> current;

  State(Settings s, ReplyPlan& p, FrameSummary& f) : settings(std::move(s)), plan(p), summary(f) {}
  void Accept();
};

class RecognizerServer::State::Session : public std::enable_shared_from_this<Session>,
                                         private PacketFramer::Sink {
 public:
  Session(State& state, tcp::socket socket, int number)
      : state_(state), socket_(std::move(socket)), number_(number) {}

  void Start() { Read(); }
  // Socket errors are dropped because the other end may already be gone. Cancelling does not run
  // the timer handlers inside this loop; they come later through the io_context, so timers_ does
  // not change while it is walked.
  void Close() {
    std::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    for (auto& timer : timers_)
      timer->cancel();
  }

 private:
  // Keeps one read outstanding at a time: buffer_ is filled again only after the framer has been
  // given the previous bytes.
  void Read() {
    socket_.async_read_some(
        asio::buffer(buffer_),
        [self = shared_from_this()](const std::error_code& error, std::size_t n) {
          if (error) {
            // An aborted read is the result of closing the socket on this side, so it is not
            // reported as a lost connection.
            if (error != asio::error::operation_aborted)
              std::cerr << "recognizer: connection " << self->number_ << " ended\n";
            return;
          }
          const PacketFramer::Result result = self->framer_.DoPackage(
              std::span<const std::uint8_t>(self->buffer_.data(), n), *self);
          if (result != PacketFramer::Result::Ok) {
            std::cerr << "recognizer: "
                      << (result == PacketFramer::Result::BadPacketLength ? "bad packet length"
                                                                          : "too many packets")
                      << " from the game on connection " << self->number_
                      << "; closing that connection\n";
            self->state_.summary.BadLength();
            self->Close();
            return;
          }
          // A scripted close may have shut the socket while the packets were being handled;
          // reading then ends here.
          if (self->socket_.is_open()) self->Read();
        });
  }

  // Takes one whole packet from the framer. A packet that does not decode, or whose first value is
  // not a byte array, is logged and dropped while the connection stays open.
  void OnPacket(std::vector<std::uint8_t>&& packet) override {
    std::uint16_t code = 0;
    const std::optional<SocketValueList> values = state_.codec.ByteToData(packet, code);
    const SocketBytes* jpeg = values && !values->empty() ? (*values)[0].Bytes() : nullptr;
    if (jpeg == nullptr) {
      std::cerr << "recognizer: packet " << code << " is not a camera frame; ignored\n";
      return;
    }
    const std::optional<JpegProbe::Size> size = state_.probe.Decode(*jpeg);
    // The last argument says whether this frame came while a delayed step of an earlier one was
    // still waiting.
    state_.summary.Frame(code, jpeg->size(), size.has_value(), size ? size->width : 0,
                         size ? size->height : 0, repliesDue_ > 0);
    // Delays add up along the steps of one packet: Delay 0.5, reply, Delay 1.0, Close sends the
    // reply after 0.5 s and closes after 1.5 s.
    double delay = 0.0;
    for (ReplyPlan::Step& step : state_.plan.Next(code, *jpeg)) {
      if (step.kind == ReplyPlan::Step::Kind::Delay) {
        delay += step.seconds;
      } else {
        Due(delay, std::move(step));
      }
    }
  }

  // A reply or a close, now or after the delay.
  void Due(double delay, ReplyPlan::Step step) {
    // Undelayed steps run within this call, so they keep the order of the plan.
    if (delay <= 0.0) {
      Do(std::move(step));
      return;
    }
    ++repliesDue_;
    auto timer = std::make_shared<asio::steady_timer>(
        state_.io, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(delay)));
    // The list lets Close cancel the timer, while the handler's own copy keeps it alive once it is
    // erased from the list.
    timers_.push_back(timer);
    timer->async_wait([self = shared_from_this(), timer,
                       step = std::move(step)](const std::error_code& error) mutable {
      // The count and the list are corrected for cancelled timers too; only the step itself is
      // skipped.
      --self->repliesDue_;
      std::erase(self->timers_, timer);
      if (!error) self->Do(std::move(step));
    });
  }

  void Do(ReplyPlan::Step step) {
    // A step can come due after the connection was closed, for instance a reply planned behind a
    // Close.
    if (!socket_.is_open()) return;
    if (step.kind == ReplyPlan::Step::Kind::Close) {
      std::cerr << "recognizer: closing connection " << number_ << " as scripted\n";
      Close();
      return;
    }
    writes_.push_back(std::move(step.packet));
    // Writes on one socket must not overlap, so only a packet that finds the queue empty starts
    // one. With three packets queued in a row, the first starts writing and the other two are sent
    // by Write's handler.
    if (writes_.size() == 1) Write();
  }

  void Write() {
    asio::async_write(socket_, asio::buffer(writes_.front()),
                      [self = shared_from_this()](const std::error_code& error, std::size_t) {
                        // The packet is removed only now because asio reads from its memory until
                        // the write has finished. Appending to a deque leaves the front element
                        // where it is.
                        self->writes_.pop_front();
                        if (!error && !self->writes_.empty()) self->Write();
                      });
  }

  State& state_;
  tcp::socket socket_;
  int number_;
  PacketFramer framer_{kMaxFrameBytes};
  std::array<std::uint8_t, 64 * 1024> buffer_{};
  std::deque<std::vector<std::uint8_t>> writes_;
  std::vector<std::shared_ptr<asio::steady_timer>> timers_;
  // Delayed steps still waiting, closes included.
  int repliesDue_ = 0;
};

void RecognizerServer::State::Accept() {
  acceptor.async_accept([this](const std::error_code& error, tcp::socket socket) {
    if (error) return;
    // Sends small replies at once instead of letting TCP hold them back to fill a segment.
    socket.set_option(tcp::no_delay(true));
    ++connections;
    summary.Connection();
    std::cerr << "recognizer: connection " << connections << " from "
              << socket.remote_endpoint().address().to_string() << "\n";
    // One game at a time: the newcomer replaces the old connection.
    if (current) current->Close();
    current = std::make_shared<Session>(*this, std::move(socket), connections);
    current->Start();
    Accept();
  });
}

RecognizerServer::RecognizerServer(Settings settings, ReplyPlan& plan, FrameSummary& summary)
    : state_(std::make_unique<State>(std::move(settings), plan, summary)) {}

// Defined here because the unique_ptr can delete State only where the type is complete.
RecognizerServer::~RecognizerServer() = default;

// Blocks until a signal or the time limit stops the context. Returns 1 when the address cannot be
// parsed or listened on, and 0 after a normal stop.
int RecognizerServer::Run() {
  State& s = *state_;
  std::error_code ec;
  const asio::ip::address address = asio::ip::make_address(s.settings.listen, ec);
  if (ec) {
    std::cerr << "recognizer: --listen '" << s.settings.listen << "' is not an address\n";
    return 1;
  }
  const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(s.settings.port));
  s.acceptor.open(endpoint.protocol(), ec);
  // Must come before bind, so that a restart can take the port while old connections linger. Each
  // step runs only if the last succeeded, which keeps the first error for the message.
  if (!ec) s.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(endpoint, ec);
  if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    std::cerr << "recognizer: cannot listen on " << s.settings.listen << ":" << s.settings.port
              << ": " << ec.message() << "\n";
    return 1;
  }
  // Asked from the socket because a configured port of 0 lets the system choose one.
  const int port = s.acceptor.local_endpoint().port();
  if (!s.settings.portFile.empty()) {
    const std::string temp = s.settings.portFile + ".tmp";
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the rename, and a program waiting for portFile does not find it half written.
    std::ofstream(temp) << port << "\n";
    std::rename(temp.c_str(), s.settings.portFile.c_str());
  }
  std::cerr << "recognizer: listening on " << s.settings.listen << ":" << port << "\n";
  asio::signal_set signals(s.io, SIGINT, SIGTERM);
  // This pending wait also keeps run from returning for lack of work.
  signals.async_wait([&s](const std::error_code&, int) { s.io.stop(); });
  asio::steady_timer stopTimer(s.io);
  // Zero or less means no time limit.
  if (s.settings.runSeconds > 0) {
    stopTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(s.settings.runSeconds)));
    stopTimer.async_wait([&s](const std::error_code& error) {
      if (!error) s.io.stop();
    });
  }
  s.Accept();
  s.io.run();
  // No handler runs once the context has stopped, so the last session is closed directly.
  if (s.current) s.current->Close();
  std::cerr << "recognizer: stopped after " << s.connections << " connection(s)\n";
  return 0;
}

}  // namespace tobbel::recognizer
