/*
 * Accepts a game's connection, cuts its bytes into packets and sends the replies the plan asks
 * for. Two event loops share the work: io, on the calling thread, has the sockets, timers and
 * waiting counts; work, on one worker thread, has the decoder, the plan and the summary. A frame
 * travels from OnPacket to Look on the worker, then back through Answered, Due, Do and Write.
 * Handlers hold their session by shared_ptr, so a replaced session lives until its last handler is
 * gone.
 */
#include "RecognizerServer.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <iostream>
#include <thread>

#include "JpegProbe.h"
#include "protocol/PacketFramer.h"
#include "protocol/SocketDataConvertor.h"

namespace tobbel::recognizer {

using asio::ip::tcp;

// The plan and summary are references, so the caller's objects must outlive this. The order of
// members matters: the acceptor is built from io, and because destruction runs backwards, it and
// the current session go before io does.
struct RecognizerServer::State {
  Settings settings;
  ReplyPlan& plan;
  FrameSummary& summary;
  // Both are posted to from the other's thread: neither may take the single-thread hint (which
  // drops the scheduler's locking).
  asio::io_context io;
  // The pictures' thread: decoding, the plan and the summary.
  asio::io_context work;
  tcp::acceptor acceptor{io};
  JpegProbe probe;
  SocketDataConvertor codec;
  std::ofstream timings;  // the I/O thread's
  int connections = 0;

  class Session;
  std::shared_ptr<Session> current;

  State(Settings s, ReplyPlan& p, FrameSummary& f) : settings(std::move(s)), plan(p), summary(f) {}
  void Accept();
};

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// One connection. Its changing fields belong to the I/O thread, except closed_, which the worker
// reads as well. It must be created by make_shared, since the handlers take shared_from_this.
class RecognizerServer::State::Session : public std::enable_shared_from_this<Session>,
                                         private PacketFramer::Sink {
 public:
  // When a frame came, and when the worker began and ended looking at it.
  struct Times {
    double arrived = 0.0;
    double looked = 0.0;
    double answered = 0.0;
  };

  Session(State& state, tcp::socket socket, int number)
      : state_(state), socket_(std::move(socket)), number_(number) {}

  // Kept apart from the constructor because shared_from_this works only once a shared_ptr owns the
  // session.
  void Start() { Read(); }
  // May run twice, since Accept also closes a session that has already closed itself; socket
  // errors are dropped for that reason. A cancelled timer still runs its handler, but later from
  // the event loop, so timers_ does not shrink during the loop below.
  void Close() {
    closed_ = true;
    std::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    for (auto& timer : timers_)
      timer->cancel();
  }

 private:
  void Read() {
    socket_.async_read_some(
        asio::buffer(buffer_),
        [self = shared_from_this()](const std::error_code& error, std::size_t n) {
          if (error) {
            // An aborted read comes from our own Close, so it is not reported as the game leaving.
            if (error != asio::error::operation_aborted)
              std::cerr << "recognizer: connection " << self->number_ << " ended\n";
            return;
          }
          // The session passes itself as the sink, so packets completed by these bytes arrive in
          // OnPacket and raise waitingFrameBytes_, which is tested further down.
          const PacketFramer::Result result = self->framer_.DoPackage(
              std::span<const std::uint8_t>(self->buffer_.data(), n), *self);
          if (result != PacketFramer::Result::Ok) {
            std::cerr << "recognizer: "
                      << (result == PacketFramer::Result::BadPacketLength ? "bad packet length"
                                                                          : "too many packets")
                      << " from the game on connection " << self->number_
                      << "; closing that connection\n";
            // The summary belongs to the worker, so even this small count is posted there instead
            // of being made here.
            asio::post(self->state_.work, [&state = self->state_] { state.summary.BadLength(); });
            self->Close();
            return;
          }
          if (!self->socket_.is_open()) return;
          // Frames pile up faster than they are looked at: reading waits for the worker.
          if (self->waitingFrameBytes_ > kMaxWaitingFrameBytes) {
            // Returning without a new read stops the loop. Answered starts it again once the
            // backlog is down to half the limit, 8 of 16 MiB.
            self->readPaused_ = true;
            return;
          }
          self->Read();
        });
  }

  // The I/O thread: the frame goes to the worker with what is known of it now.
  void OnPacket(std::vector<std::uint8_t>&& packet) override {
    // Taken before this frame is counted: the first frame on an idle connection gives false, while
    // one that comes before its predecessor is answered, or while a delayed reply is pending,
    // gives true.
    const bool whileReplyDue = waitingFrames_ > 0 || repliesDue_ > 0;
    ++waitingFrames_;
    waitingFrameBytes_ += packet.size();
    Times times;
    times.arrived = SteadySeconds();
    asio::post(state_.work, [self = shared_from_this(), packet = std::move(packet), whileReplyDue,
                             times]() mutable { self->Look(packet, whileReplyDue, times); });
  }

  // The worker: the frame decoded, counted and answered by the plan; the steps go back to the
  // I/O thread. A closed connection's waiting frames are skipped, so the next game is not kept
  // behind them.
  void Look(const std::vector<std::uint8_t>& packet, bool whileReplyDue, Times times) {
    std::vector<ReplyPlan::Step> steps;
    times.looked = SteadySeconds();
    bool frame = false;
    if (!closed_) {
      std::uint16_t code = 0;
      const std::optional<SocketValueList> values = state_.codec.ByteToData(packet, code);
      // Points into values, which must therefore stay alive until the plan has been asked.
      const SocketBytes* jpeg = values && !values->empty() ? (*values)[0].Bytes() : nullptr;
      if (jpeg == nullptr) {
        std::cerr << "recognizer: packet " << code << " is not a camera frame; ignored\n";
      } else {
        // A picture that does not decode is still counted, with size 0 by 0, and still goes to the
        // plan.
        const std::optional<JpegProbe::Size> size = state_.probe.Decode(*jpeg);
        state_.summary.Frame(code, jpeg->size(), size.has_value(), size ? size->width : 0,
                             size ? size->height : 0, whileReplyDue);
        steps = state_.plan.Next(code, *jpeg);
        frame = true;
      }
    }
    times.answered = SteadySeconds();
    // Posted for skipped and ignored packets too, because Answered is where the waiting counts
    // come down; otherwise a paused session might not read again. Such packets pass null times and
    // stay out of the timings file.
    asio::post(state_.io,
               [self = shared_from_this(), steps = std::move(steps), bytes = packet.size(), times,
                frame]() mutable { self->Answered(steps, bytes, frame ? &times : nullptr); });
  }

  // The I/O thread again.
  void Answered(std::vector<ReplyPlan::Step>& steps, std::size_t bytes, const Times* times) {
    // Delays add up along the list. With delay 1, reply A, delay 0.5, reply B, A goes out after 1
    // second and B after 1.5, both measured from now.
    double delay = 0.0;
    for (ReplyPlan::Step& step : steps) {
      if (step.kind == ReplyPlan::Step::Kind::Delay) {
        delay += step.seconds;
      } else {
        Due(delay, std::move(step));
      }
    }
    // The fourth stamp is taken once the replies without delay have been through Do; delayed ones
    // are not waited for.
    if (times != nullptr && state_.timings.is_open()) {
      state_.timings << std::fixed << times->arrived << " " << times->looked << " "
                     << times->answered << " " << SteadySeconds() << "\n";
      state_.timings.flush();
    }
    --waitingFrames_;
    waitingFrameBytes_ -= bytes;
    // The flag makes sure that only a stopped loop is restarted; otherwise a second read would run
    // beside the pending one into the same buffer.
    if (readPaused_ && waitingFrameBytes_ <= kMaxWaitingFrameBytes / 2 && socket_.is_open()) {
      readPaused_ = false;
      Read();
    }
  }

  // A reply or a close, now or after the delay.
  void Due(double delay, ReplyPlan::Step step) {
    if (delay <= 0.0) {
      Do(std::move(step));
      return;
    }
    ++repliesDue_;
    auto timer = std::make_shared<asio::steady_timer>(
        state_.io, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(delay)));
    timers_.push_back(timer);
    // This runs on cancellation too, so the count and the list are put right before the error is
    // looked at, and the step is carried out only if the time really passed.
    timer->async_wait([self = shared_from_this(), timer,
                       step = std::move(step)](const std::error_code& error) mutable {
      --self->repliesDue_;
      std::erase(self->timers_, timer);
      if (!error) self->Do(std::move(step));
    });
  }

  void Do(ReplyPlan::Step step) {
    // An earlier step of the same list may have closed the connection; what follows it is then
    // dropped.
    if (!socket_.is_open()) return;
    if (step.kind == ReplyPlan::Step::Kind::Close) {
      std::cerr << "recognizer: closing connection " << number_ << " as scripted\n";
      Close();
      return;
    }
    // A client that does not read its replies is not kept in memory without end.
    if (writes_.size() >= kMaxWaitingReplies ||
        writeBytes_ + step.packet.size() > kMaxWaitingReplyBytes) {
      std::cerr << "recognizer: connection " << number_ << " leaves " << writes_.size()
                << " replies unread; closing that connection\n";
      Close();
      return;
    }
    writeBytes_ += step.packet.size();
    writes_.push_back(std::move(step.packet));
    // Only a reply that finds the queue empty starts a write; the others are picked up by the
    // handler of the write in progress. Two writes at once on one socket could mix their bytes.
    if (writes_.size() == 1) Write();
  }

  // The front packet stays queued until its handler runs, because the buffer only refers to its
  // bytes. Appending to a deque does not move the elements already there.
  void Write() {
    asio::async_write(socket_, asio::buffer(writes_.front()),
                      [self = shared_from_this()](const std::error_code& error, std::size_t) {
                        self->writeBytes_ -= self->writes_.front().size();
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
  std::size_t writeBytes_ = 0;
  std::vector<std::shared_ptr<asio::steady_timer>> timers_;
  int repliesDue_ = 0;
  // The I/O thread's count of frames handed to the worker and not yet answered.
  int waitingFrames_ = 0;
  std::size_t waitingFrameBytes_ = 0;
  bool readPaused_ = false;
  std::atomic<bool> closed_{false};  // read by the worker
};

// Each accepted connection arms the next accept, so one is pending at a time. The old session is
// only closed here; work already queued for it keeps it alive a little longer.
void RecognizerServer::State::Accept() {
  acceptor.async_accept([this](const std::error_code& error, tcp::socket socket) {
    if (error) return;
    socket.set_option(tcp::no_delay(true));
    ++connections;
    asio::post(work, [this] { summary.Connection(); });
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

// Defined here because unique_ptr needs the complete State to destroy it.
RecognizerServer::~RecognizerServer() = default;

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
  // Each step runs only if those before it succeeded, so ec still holds the first failure when it
  // is reported. Address reuse has to be set before bind to have an effect on it.
  if (!ec) s.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(endpoint, ec);
  if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    std::cerr << "recognizer: cannot listen on " << s.settings.listen << ":" << s.settings.port
              << ": " << ec.message() << "\n";
    return 1;
  }
  // Read back from the socket, because with port 0 the system picks the number.
  const int port = s.acceptor.local_endpoint().port();
  if (!s.settings.portFile.empty()) {
    // Written under another name and then renamed, so a process waiting for the port file does not
    // find it half written. The temporary stream closes at the end of its statement, before the
    // rename.
    const std::string temp = s.settings.portFile + ".tmp";
    std::ofstream(temp) << port << "\n";
    std::rename(temp.c_str(), s.settings.portFile.c_str());
  }
  if (!s.settings.timingsFile.empty()) {
    s.timings.open(s.settings.timingsFile);
    if (!s.timings) {
      std::cerr << "recognizer: cannot write --timings " << s.settings.timingsFile << "\n";
      return 1;
    }
    s.timings.precision(6);
  }
  std::cerr << "recognizer: listening on " << s.settings.listen << ":" << port << "\n";
  asio::signal_set signals(s.io, SIGINT, SIGTERM);
  signals.async_wait([&s](const std::error_code&, int) { s.io.stop(); });
  asio::steady_timer stopTimer(s.io);
  if (s.settings.runSeconds > 0) {
    stopTimer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(s.settings.runSeconds)));
    stopTimer.async_wait([&s](const std::error_code& error) {
      if (!error) s.io.stop();
    });
  }
  // Without this guard run would return at once if the worker started before any work was queued,
  // and later frames would never be looked at.
  auto keepWorking = asio::make_work_guard(s.work);
  std::thread worker([&s] { s.work.run(); });
  s.Accept();
  s.io.run();
  // The I/O loop has ended, so no handler runs beside this call. Setting closed_ lets the worker
  // pass quickly over the frames still queued.
  if (s.current) s.current->Close();
  // The worker finishes what it has (a closed connection's frames are skipped), so the summary
  // is whole when it is written.
  keepWorking.reset();
  // With the guard gone, the worker ends when its queue is empty. Replies it still posts to io are
  // not sent, as that loop no longer runs.
  worker.join();
  std::cerr << "recognizer: stopped after " << s.connections << " connection(s)\n";
  return 0;
}

}  // namespace tobbel::recognizer
