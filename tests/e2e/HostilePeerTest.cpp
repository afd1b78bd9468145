// The built game against hostile peers on loopback addresses of their own (127.22.2.x, the
// recognition port there): a service that floods replies, one that accepts and resets, and two
// games on one data folder, a hang-up during a save, a HOME that is no place for data.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "protocol/SocketDataConvertor.h"

namespace tobbel {
namespace {

using test::ChildProcess;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

const std::string kTobbel = std::string(TOBBEL_BIN_DIR) + "/tobbel";
constexpr std::uint16_t kRecognitionPort = 10080;
constexpr double kRunSeconds = 10.0;
constexpr long kMemoryLimitKb = 100 * 1024;
#ifdef TOBBEL_SANITIZED_BUILD
// A sanitizer slows every decode many times and keeps freed memory in quarantine: the rate and
// memory goals are the release build's; a sanitizer build runs the floods for its own checks.
constexpr bool kGoalsMeasured = false;
#else
constexpr bool kGoalsMeasured = true;
#endif

std::string Describe(const ChildProcess::Result& r) {
  return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) +
         (r.killedByGuard ? ", killed by the guard" : "") + "\nstderr (end):\n" +
         (r.err.size() > 3000 ? r.err.substr(r.err.size() - 3000) : r.err);
}

// The frame count of the run's "frames: N" line, -1 without one.
long Frames(const std::string& err) {
  const std::size_t at = err.rfind("frames: ");
  return at == std::string::npos ? -1 : std::strtol(err.c_str() + at + 8, nullptr, 10);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// The largest find reply the link takes (just under 1 MiB of boxes), or a write of 50 small
// action replies.
std::vector<std::uint8_t> BigFindReply() {
  SocketDataConvertor codec;
  const SocketValueList box{SocketValue(0.1F), SocketValue(0.2F), SocketValue(0.3F),
                            SocketValue(0.9F)};
  const std::size_t one = codec.DataToByte(102, {SocketValue(SocketValue::Records{box})})->size();
  const std::size_t two =
      codec.DataToByte(102, {SocketValue(SocketValue::Records{box, box})})->size();
  const std::size_t boxes = (1024 * 1024 - one) / (two - one) + 1;
  return *codec.DataToByte(102, {SocketValue(SocketValue::Records(boxes, box))});
}

std::vector<std::uint8_t> FiftySmallReplies() {
  SocketDataConvertor codec;
  const std::vector<std::uint8_t> reply =
      *codec.DataToByte(106, {SocketValue(0.4F), SocketValue(0.2F), SocketValue(0.6F),
                              SocketValue(0.9F), SocketValue(std::int32_t{-1})});
  std::vector<std::uint8_t> fifty;
  for (int i = 0; i < 50; ++i)
    fifty.insert(fifty.end(), reply.begin(), reply.end());
  return fifty;
}

// A recognition service on host:10080, on a thread of its own: it reads and drops what the game
// sends, and per its kind says nothing, sends its chunk again and again as fast as the game takes
// it, or resets every connection it accepts.
class HostileService {
 public:
  enum class Kind { Quiet, Flood, Reset };

  HostileService(const char* host, Kind kind, std::vector<std::uint8_t> chunk = {})
      : kind_(kind), chunk_(std::move(chunk)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kRecognitionPort);
    ::inet_pton(AF_INET, host, &addr.sin_addr);
    listening_ = ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                 ::listen(listen_, 64) == 0;
    if (listening_) thread_ = std::thread([this] { Serve(); });
  }
  ~HostileService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listen_);
  }
  HostileService(const HostileService&) = delete;
  HostileService& operator=(const HostileService&) = delete;

  [[nodiscard]] bool Listening() const { return listening_; }
  [[nodiscard]] int Accepts() const { return accepts_.load(); }
  [[nodiscard]] std::size_t BytesSent() const { return sent_.load(); }

 private:
  void Serve() {
    std::vector<std::uint8_t> sink(64 * 1024);
    std::size_t at = 0;
    while (!stop_) {
      pollfd fds[2] = {{listen_, POLLIN, 0}, {client_, POLLIN, 0}};
      if (client_ >= 0 && kind_ == Kind::Flood) fds[1].events |= POLLOUT;
      ::poll(fds, client_ >= 0 ? 2 : 1, 20);
      if ((fds[0].revents & POLLIN) != 0) {
        const int taken = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (taken >= 0) {
          ++accepts_;
          if (kind_ == Kind::Reset) {
            const linger abort{1, 0};
            ::setsockopt(taken, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            ::close(taken);
          } else {
            if (client_ >= 0) ::close(client_);
            client_ = taken;
            at = 0;
          }
        }
      }
      if (client_ < 0) continue;
      if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        const ssize_t got = ::recv(client_, sink.data(), sink.size(), 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
          ::close(client_);
          client_ = -1;
          continue;
        }
      }
      if (kind_ == Kind::Flood && (fds[1].revents & POLLOUT) != 0) {
        const ssize_t n = ::send(client_, chunk_.data() + at, chunk_.size() - at, MSG_NOSIGNAL);
        if (n > 0) {
          sent_ += static_cast<std::size_t>(n);
          at = (at + static_cast<std::size_t>(n)) % chunk_.size();
        }
      }
    }
  }

  Kind kind_;
  std::vector<std::uint8_t> chunk_;
  int listen_ = -1;
  int client_ = -1;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepts_{0};
  std::atomic<std::size_t> sent_{0};
  std::thread thread_;
};

// The most memory the process has held so far (VmHWM), in kB; sampled while it runs.
class PeakMemory {
 public:
  explicit PeakMemory(pid_t pid)
      : thread_([this, pid] {
          while (!stop_) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            while (std::getline(status, line)) {
              if (line.starts_with("VmHWM:")) {
                const long kb = std::strtol(line.c_str() + 6, nullptr, 10);
                if (kb > peak_) peak_ = kb;
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
        }) {}
  ~PeakMemory() { Stop(); }
  PeakMemory(const PeakMemory&) = delete;
  PeakMemory& operator=(const PeakMemory&) = delete;
  long Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return peak_.load();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> peak_{0};
  std::thread thread_;
};

struct HostilePeer : ::testing::Test {
  // A parameterised test's name holds a '/': one folder all the same, all of it removed.
  fs::path dir = fs::temp_directory_path() /
                 ("tobbel-hostile-peer-" + std::to_string(::getpid()) + "-" + FolderName());
  static std::string FolderName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
  }
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A headless game whose version check (nobody on host's 25608) falls back to host's 10080.
  std::vector<std::string> Game(const std::string& host, const std::string& data,
                                double quitAfter) const {
    return {"--headless", "--verbose",    "--camera",
            "synthetic",  "--data-dir",   (dir / data).string(),
            "--server",   host,           "--fallback-recognition",
            host,         "--quit-after", std::to_string(quitAfter)};
  }
};

struct FloodCase {
  const char* name;
  const char* host;       // the flood's address; the quiet run beside it has its own
  const char* quietHost;  // also: the SIGTERM run's address is host with its last number + 10
  const char* termHost;
  std::vector<std::uint8_t> (*chunk)();
};

void PrintTo(const FloodCase& c, std::ostream* out) {
  *out << c.name;
}

class FloodTest : public HostilePeer, public ::testing::WithParamInterface<FloodCase> {};

// A quiet service and a flooding one, each with a game, side by side for the same ten seconds:
// the flooded game keeps its frame rate (within 10% of the quiet one's count), stays under
// 100 MB and quits at --quit-after.
TEST_P(FloodTest, TheFrameLoopKeepsItsRateAndMemoryStaysBounded) {
  const FloodCase& c = GetParam();
  HostileService quiet(c.quietHost, HostileService::Kind::Quiet);
  HostileService flood(c.host, HostileService::Kind::Flood, c.chunk());
  ASSERT_TRUE(quiet.Listening() && flood.Listening()) << "the recognition port is taken";
  ChildProcess quietGame(kTobbel, Game(c.quietHost, "quiet", kRunSeconds));
  ChildProcess floodedGame(kTobbel, Game(c.host, "flooded", kRunSeconds));
  PeakMemory memory(floodedGame.Pid());
  const auto guard = std::chrono::seconds(static_cast<int>(kRunSeconds) + 15);
  const ChildProcess::Result flooded = floodedGame.Wait(guard);
  const long peakKb = memory.Stop();
  const ChildProcess::Result calm = quietGame.Wait(guard);

  ASSERT_EQ(flooded.exitCode, 0) << Describe(flooded);
  ASSERT_EQ(calm.exitCode, 0) << Describe(calm);
  EXPECT_THAT(flooded.err, HasSubstr("quit: after 10"));
  EXPECT_GT(flood.BytesSent(), 1024U * 1024U) << "the flood never reached the game";
  EXPECT_EQ(flood.Accepts(), 1);
  const long frames = Frames(flooded.err);
  const long quietFrames = Frames(calm.err);
  ASSERT_GT(quietFrames, 0) << Describe(calm);
  RecordProperty("frames_flooded", static_cast<int>(frames));
  RecordProperty("frames_quiet", static_cast<int>(quietFrames));
  RecordProperty("peak_kb", static_cast<int>(peakKb));
  if (!kGoalsMeasured) return;
  EXPECT_GE(frames, quietFrames * 9 / 10)
      << frames << " frames flooded, " << quietFrames << " quiet";
  EXPECT_LT(peakKb, kMemoryLimitKb) << "peak " << peakKb << " kB";
}

// The same floods, and SIGTERM after three seconds of it: the game quits at once, cleanly.
TEST_P(FloodTest, SigtermEndsTheFloodedGameAtOnce) {
  const FloodCase& c = GetParam();
  HostileService flood(c.termHost, HostileService::Kind::Flood, c.chunk());
  ASSERT_TRUE(flood.Listening()) << "the recognition port is taken";
  ChildProcess game(kTobbel, Game(c.termHost, "flooded", 60.0));
  ASSERT_TRUE(game.WaitForStderr("frame loop: running"));
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_GT(flood.BytesSent(), 0U) << "the flood never reached the game";
  game.Signal(SIGTERM);
  const ChildProcess::Result r = game.Wait(std::chrono::seconds(5));
  EXPECT_FALSE(r.killedByGuard) << "the flood held the game past SIGTERM";
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("quit: signal 15"));
}

INSTANTIATE_TEST_SUITE_P(Floods, FloodTest,
                         ::testing::Values(FloodCase{"BigFindReplies", "127.22.2.2", "127.22.2.12",
                                                     "127.22.2.22", &BigFindReply},
                                           FloodCase{"FiftySmallRepliesAWrite", "127.22.2.3",
                                                     "127.22.2.13", "127.22.2.23",
                                                     &FiftySmallReplies}),
                         [](const auto& param) { return std::string(param.param.name); });

// A service that accepts and resets at once: the game backs off instead of calling every frame.
TEST_F(HostilePeer, AResettingServiceGetsAtMostThirtyConnectsInTwentySeconds) {
  HostileService resetting("127.22.2.4", HostileService::Kind::Reset);
  ASSERT_TRUE(resetting.Listening()) << "the recognition port is taken";
  const ChildProcess::Result r =
      ChildProcess::Run(kTobbel, Game("127.22.2.4", "data", 20.0), std::chrono::seconds(40));
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_GE(resetting.Accepts(), 3) << Describe(r);
  EXPECT_LE(resetting.Accepts(), 30);
  RecordProperty("connects", resetting.Accepts());
  EXPECT_EQ(Count(r.err, "reconnect back-off: 8 s"), 1U) << "one line per step";
  EXPECT_THAT(r.err, HasSubstr("OnSockeError:ConnectionReset"));
  EXPECT_THAT(r.err, Not(HasSubstr("OnSockeError:Success")));
}

// Two games on one data folder: the second stops at once and says why.
TEST_F(HostilePeer, ASecondGameOnOneDataFolderExitsOneAtOnce) {
  ChildProcess first(kTobbel, Game("127.22.2.5", "data", 30.0));
  ASSERT_TRUE(first.WaitForStderr("frame loop: running"));
  // A store the second game could not read: it must stop at the lock before it reads the store,
  // and move nothing aside.
  const fs::path store = dir / "data" / "store.json";
  std::ofstream(store) << "{not json";
  const ChildProcess::Result second =
      ChildProcess::Run(kTobbel, Game("127.22.2.5", "data", 30.0), std::chrono::seconds(10));
  EXPECT_EQ(second.exitCode, 1) << Describe(second);
  EXPECT_THAT(second.err,
              HasSubstr("another Tobbel is using the data folder " + (dir / "data").string()));
  EXPECT_THAT(second.err, Not(HasSubstr("frame loop")));
  EXPECT_FALSE(fs::exists(dir / "data" / "store.json.corrupt")) << Describe(second);
  std::ofstream(store) << "{}";
  first.Signal(SIGTERM);
  const ChildProcess::Result r = first.Wait();
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  // The lock goes with the game: the next one starts.
  const ChildProcess::Result next =
      ChildProcess::Run(kTobbel, Game("127.22.2.5", "data", 0.2), std::chrono::seconds(20));
  EXPECT_EQ(next.exitCode, 0) << Describe(next);
}

// A hang-up (the terminal closed) around the consent's save: the game quits as on SIGTERM,
// leaves no temporary file, and the consent given is kept.
TEST_F(HostilePeer, AHangUpAroundTheConsentsSaveKeepsTheConsent) {
  std::ofstream(dir / "agree.txt") << "0.5 Return\n";
  for (const int afterMs : {0, 1, 3, 8, 20}) {
    SCOPED_TRACE("SIGHUP " + std::to_string(afterMs) + " ms after the agreement");
    const std::string data = "data" + std::to_string(afterMs);
    std::vector<std::string> args = Game("127.22.2.6", data, 30.0);
    args.insert(args.end(), {"--input-script", (dir / "agree.txt").string()});
    ChildProcess game(kTobbel, args);
    ASSERT_TRUE(game.WaitForStderr("privacy: taking keys"));
    ASSERT_TRUE(game.WaitForStderr("privacy: agreed"));
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    game.Signal(SIGHUP);
    const ChildProcess::Result r = game.Wait(std::chrono::seconds(10));
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_THAT(r.err, HasSubstr("quit: signal " + std::to_string(SIGHUP)));
    EXPECT_FALSE(fs::exists(dir / data / "store.json.tmp"));
    std::ifstream store(dir / data / "store.json");
    const std::string text{std::istreambuf_iterator<char>(store), std::istreambuf_iterator<char>()};
    EXPECT_THAT(text, HasSubstr("\"privacy\"")) << "the consent was lost";
  }
}

// The data folder under HOME, when HOME is no place for it: a system folder that takes no
// folders is named as the cause; a HOME that does not exist is made, and the game says where
// the progress goes.
TEST_F(HostilePeer, AHomeThatIsNoPlaceForDataIsToldPlainly) {
  const char* home = std::getenv("HOME");
  const std::string savedHome = home != nullptr ? home : "";
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = xdg != nullptr ? xdg : "";
  ::unsetenv("XDG_DATA_HOME");
  const auto run = [&](const std::string& at) {
    ::setenv("HOME", at.c_str(), 1);
    return ChildProcess::Run(kTobbel,
                             {"--headless", "--camera", "synthetic", "--server", "127.22.2.7",
                              "--fallback-recognition", "127.22.2.7", "--quit-after", "0.2"});
  };
  const ChildProcess::Result proc = run("/proc");
  const fs::path missing = dir / "no-such-home";
  const ChildProcess::Result made = run(missing.string());
  ::setenv("HOME", savedHome.c_str(), 1);
  if (xdg != nullptr) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);

  EXPECT_EQ(proc.exitCode, 1) << Describe(proc);
  EXPECT_THAT(proc.err, HasSubstr("/proc/.local/share/tobbel cannot be made: /proc takes no new "
                                  "folders"));
  EXPECT_THAT(proc.err, Not(HasSubstr("is not a directory")));
  EXPECT_EQ(made.exitCode, 0) << Describe(made);
  EXPECT_THAT(made.err, HasSubstr(missing.string() +
                                  " did not exist and was made; the progress "
                                  "is kept in " +
                                  (missing / ".local/share/tobbel").string()));
}

}  // namespace
}  // namespace tobbel
