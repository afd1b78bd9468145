#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/ChildProcess.h"
#include "protocol/SocketDataConvertor.h"
#include "recognizer/MappedLibraries.h"
#include "recognizer/TestClient.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::TestClient;

// A real JPEG of a grey gradient, encoded by libturbojpeg.
SocketBytes Jpeg(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3));
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<unsigned char>(i % 251);
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 80, 0);
  SocketBytes jpeg(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  return jpeg;
}

SocketBytes Frame(std::uint16_t code, const SocketBytes& picture) {
  SocketDataConvertor codec;
  return *codec.DataToByte(code, {SocketValue(picture)});
}

// A running service on a free port, stopped by SIGTERM at the end.
class Service {
 public:
  explicit Service(std::vector<std::string> args) {
    dir_ = fs::temp_directory_path() /
           ("tobbel-recognizer-" + std::to_string(::getpid()) + "-" + std::to_string(++runs_));
    fs::create_directories(dir_);
    args.insert(args.end(), {"--port", "0", "--port-file", PortFile(), "--summary", Summary()});
    child_ = std::make_unique<ChildProcess>(TOBBEL_BIN_DIR "/tobbel-recognizer", args);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until && !fs::exists(PortFile()))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream(PortFile()) >> port_;
  }
  ~Service() { fs::remove_all(dir_); }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] pid_t Pid() const { return child_->Pid(); }
  std::string PortFile() const { return (dir_ / "port").string(); }
  std::string Summary() const { return (dir_ / "summary.json").string(); }
  std::string Script(const std::string& text) const {
    const std::string path = (dir_ / "script").string();
    std::ofstream(path) << text;
    return path;
  }
  ChildProcess::Result Stop() {
    child_->Signal(SIGTERM);
    return child_->Wait();
  }
  nlohmann::json ReadSummary() const { return nlohmann::json::parse(std::ifstream(Summary())); }

 private:
  static inline int runs_ = 0;
  fs::path dir_;
  std::unique_ptr<ChildProcess> child_;
  int port_ = 0;
};

// Sends one frame and decodes the reply.
struct Reply {
  std::uint16_t code = 0;
  SocketValueList values;
};
std::optional<Reply> Ask(const TestClient& client, std::uint16_t code, const SocketBytes& picture) {
  if (!client.Send(Frame(code, picture))) return std::nullopt;
  const auto packet = client.ReadPacket();
  if (!packet) return std::nullopt;
  SocketDataConvertor codec;
  Reply reply;
  auto values = codec.ByteToData(*packet, reply.code);
  if (!values) return std::nullopt;
  reply.values = std::move(*values);
  return reply;
}

std::int32_t ActionOf(const Reply& r) {
  return *r.values[4].Int();
}

TEST(RecognizerTest, FindLockAndActionsAutomatically) {
  Service service(
      {"--auto", "--lock-after", "2", "--actions", "20003,20001", "--action-every", "2"});
  ASSERT_NE(service.Port(), 0);
  const SocketBytes jpeg = Jpeg(64, 48);
  {
    TestClient client(service.Port());
    ASSERT_TRUE(client.Connected());
    auto find = Ask(client, 101, jpeg);
    ASSERT_TRUE(find);
    EXPECT_EQ(find->code, 102);
    ASSERT_EQ(find->values[0].List()->size(), 1U);
    const SocketValueList& box = (*find->values[0].List())[0];
    EXPECT_LT(*box[0].Float(), 0.5F);
    EXPECT_GT(*box[2].Float(), 0.5F);
    std::vector<std::int32_t> flags;
    for (int i = 0; i < 3; ++i) {
      auto lock = Ask(client, 103, jpeg);
      ASSERT_TRUE(lock);
      EXPECT_EQ(lock->code, 104);
      flags.push_back(*lock->values[0].Int());
      EXPECT_EQ(lock->values[1].List()->size(), 1U);
    }
    EXPECT_EQ(flags, (std::vector<std::int32_t>{0, 0, 1}));
    std::vector<std::int32_t> actions;
    for (int i = 0; i < 4; ++i) {
      auto action = Ask(client, 105, jpeg);
      ASSERT_TRUE(action);
      EXPECT_EQ(action->code, 106);
      actions.push_back(ActionOf(*action));
    }
    EXPECT_EQ(actions, (std::vector<std::int32_t>{-1, 20003, -1, 20001}));
    // A picture that is no JPEG is still answered, and counted.
    EXPECT_TRUE(Ask(client, 105, SocketBytes{1, 2, 3}));
  }
  const ChildProcess::Result end = service.Stop();
  EXPECT_EQ(end.exitCode, 0) << end.err;
  const nlohmann::json summary = service.ReadSummary();
  EXPECT_EQ(summary["connections"], 1);
  EXPECT_EQ(summary["frames"], (std::vector<int>{101, 103, 103, 103, 105, 105, 105, 105, 105}));
  EXPECT_EQ(summary["framesPerCode"]["103"], 3);
  EXPECT_EQ(summary["undecodable"], 1);
  ASSERT_EQ(summary["jpegs"].size(), 8U);
  EXPECT_EQ(summary["jpegs"][0]["width"], 64);
  EXPECT_EQ(summary["jpegs"][0]["height"], 48);
  EXPECT_EQ(summary["jpegs"][0]["bytes"], jpeg.size());
  EXPECT_EQ(summary["framesWhileReplyDue"], 0);
}

// A scripted room check goes out before the frame's reply, which the frame still gets.
TEST(RecognizerTest, ScriptedRoomCheckComesWithTheReplyAfterIt) {
  Service probe({});
  const std::string script = probe.Script("110 2\n104 0\n");
  probe.Stop();
  Service service({"--script", script});
  const SocketBytes jpeg = Jpeg(32, 32);
  TestClient client(service.Port());
  auto room = Ask(client, 103, jpeg);
  ASSERT_TRUE(room);
  EXPECT_EQ(room->code, 110);
  ASSERT_EQ(room->values.size(), 1U);
  EXPECT_EQ(*room->values[0].Int(), 2);
  const auto packet = client.ReadPacket();
  ASSERT_TRUE(packet);
  SocketDataConvertor codec;
  std::uint16_t code = 0;
  const auto lock = codec.ByteToData(*packet, code);
  ASSERT_TRUE(lock);
  EXPECT_EQ(code, 104);
  EXPECT_EQ(*(*lock)[0].Int(), 0);
}

TEST(RecognizerTest, ScriptedRepliesThenClose) {
  Service probe({});  // for its folder only
  const std::string script = probe.Script("106 0.3 0.2 0.7 0.9 20003\n106 lost -1\nclose\n");
  probe.Stop();
  Service service({"--script", script});
  const SocketBytes jpeg = Jpeg(32, 32);
  {
    TestClient client(service.Port());
    auto first = Ask(client, 105, jpeg);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first->values[0].Float(), 0.3F);
    EXPECT_EQ(ActionOf(*first), 20003);
    auto lost = Ask(client, 105, jpeg);
    ASSERT_TRUE(lost);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(*lost->values[static_cast<std::size_t>(i)].Float(), -1.0F);
    EXPECT_EQ(ActionOf(*lost), -1);
    ASSERT_TRUE(client.Send(Frame(105, jpeg)));
    EXPECT_TRUE(client.SeesClose());
  }
  // The next game is served, automatically now.
  TestClient again(service.Port());
  auto reply = Ask(again, 101, jpeg);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->code, 102);
  service.Stop();
  EXPECT_EQ(service.ReadSummary()["connections"], 2);
}

TEST(RecognizerTest, BadLengthClosesThatConnectionAndServesTheNext) {
  Service service({});
  {
    TestClient client(service.Port());
    const SocketBytes bad = {0x65, 0x00, 0x03, 0x00, 0x00, 0x00};
    ASSERT_TRUE(client.Send(bad));
    EXPECT_TRUE(client.SeesClose());
  }
  {
    TestClient client(service.Port());
    // Above 8 MiB: no camera frame is that large.
    const SocketBytes huge = {0x65, 0x00, 0x01, 0x00, 0x80, 0x00};
    ASSERT_TRUE(client.Send(huge));
    EXPECT_TRUE(client.SeesClose());
  }
  TestClient next(service.Port());
  EXPECT_TRUE(Ask(next, 101, Jpeg(16, 16)));
  const ChildProcess::Result end = service.Stop();
  EXPECT_NE(
      end.err.find("bad packet length from the game on connection 1; closing that connection"),
      std::string::npos)
      << end.err;
  EXPECT_EQ(service.ReadSummary()["badLengths"], 2);
}

TEST(RecognizerTest, FrameWhileAReplyIsDueIsCounted) {
  Service probe({});
  const std::string script = probe.Script("delay 0.3\n106 lost -1\n");
  probe.Stop();
  Service service({"--script", script});
  const SocketBytes jpeg = Jpeg(16, 16);
  TestClient client(service.Port());
  ASSERT_TRUE(client.Send(Frame(105, jpeg)));
  ASSERT_TRUE(client.Send(Frame(105, jpeg)));  // the game never does this
  ASSERT_TRUE(client.ReadPacket());
  ASSERT_TRUE(client.ReadPacket());
  service.Stop();
  EXPECT_EQ(service.ReadSummary()["framesWhileReplyDue"], 1);
}

// The stand-in in --vision mode against hostile clients, on a loopback address of its own.
constexpr const char* kHostileHost = "127.22.3.1";

// The largest side --vision looks at.
constexpr int kLargestSide = 4096;

// The most memory the process has held (VmHWM), in kB.
long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// The CPU time the process has used, user and system, in clock ticks; -1 when unreadable.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command's name may hold blanks: the fields are counted from after its ')'.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string skipped;
  for (int field = 3; field < 14; ++field)
    fields >> skipped;
  long user = -1;
  long system = -1;
  fields >> user >> system;
  return user < 0 || system < 0 ? -1 : user + system;
}

// A small real JPEG whose header declares another size: the entropy data is the small one's.
SocketBytes DeclaringJpeg(int width, int height) {
  SocketBytes jpeg = Jpeg(64, 48);
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    // SOF0 or SOF2: FF C0/C2, length, precision, height, width (big-endian).
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width & 0xFF);
      break;
    }
  }
  return jpeg;
}

// A picture declaring more than 4096 pixels a side is refused before it is decoded: answered at
// once as showing nobody, with a line, and without the gigabytes its size would take.
TEST(RecognizerTest, VisionRefusesAPictureBombBeforeDecodingIt) {
  struct Case {
    const char* name;
    int width;
    int height;
  };
  const Case cases[] = {{"30000 a side", 30000, 30000},
                        {"wide", 4097, 48},
                        {"tall", 64, 4097},
                        {"the largest the link can say", 65500, 65500}};
  Service service({"--vision", "--listen", kHostileHost});
  ASSERT_NE(service.Port(), 0);
  TestClient client(service.Port(), kHostileHost);
  ASSERT_TRUE(client.Connected());
  for (const Case& c : cases) {
    const auto reply = Ask(client, 101, DeclaringJpeg(c.width, c.height));
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->code, 102) << c.name;
    EXPECT_TRUE(reply->values[0].List()->empty()) << c.name << ": nobody";
  }
  // Still looking at pictures of a fitting size.
  const auto fine = Ask(client, 101, Jpeg(320, 240));
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->code, 102);
  const long peakKb = PeakKb(service.Pid());
  EXPECT_GT(peakKb, 0);
  EXPECT_LT(peakKb, 400 * 1024) << "peak " << peakKb << " kB";
  RecordProperty("peak_kb", static_cast<int>(peakKb));
  const ChildProcess::Result end = service.Stop();
  EXPECT_NE(end.err.find("a picture of 30000x30000 is over 4096 pixels a side"), std::string::npos)
      << end.err;
}

// A client that sends frames and never reads the replies is dropped once its unread replies
// pass the bound, instead of growing the service; the next game is served. The bound is the
// connection's, whatever answers the frames: --auto answers fastest.
TEST(RecognizerTest, AClientThatNeverReadsItsRepliesIsDropped) {
  Service service({"--auto", "--listen", kHostileHost});
  ASSERT_NE(service.Port(), 0);
  const SocketBytes frame = Frame(101, Jpeg(32, 24));
  {
    TestClient deaf(service.Port(), kHostileHost, 4096);
    ASSERT_TRUE(deaf.Connected());
    bool dropped = false;
    for (int i = 0; i < 2000000 && !dropped; ++i)
      dropped = !deaf.Send(frame);
    EXPECT_TRUE(dropped) << "the service kept every reply";
  }
  const long peakKb = PeakKb(service.Pid());
  EXPECT_LT(peakKb, 400 * 1024) << "peak " << peakKb << " kB";
  RecordProperty("peak_kb", static_cast<int>(peakKb));
  TestClient next(service.Port(), kHostileHost);
  EXPECT_TRUE(Ask(next, 101, Jpeg(32, 24)));
  const ChildProcess::Result end = service.Stop();
  EXPECT_NE(end.err.find("replies unread; closing that connection"), std::string::npos) << end.err;
}

// One client's slow picture (the largest --vision takes) does not hold the network: a game that
// connects meanwhile is taken at once, and the old connection closed before its picture is done.
TEST(RecognizerTest, VisionTakesTheNextGameWhileAPictureIsLookedAt) {
  Service service({"--vision", "--listen", kHostileHost});
  ASSERT_NE(service.Port(), 0);
  const SocketBytes slow = Frame(101, Jpeg(kLargestSide, kLargestSide));
  TestClient first(service.Port(), kHostileHost);
  // The newcomer comes once the service is at work on the picture (it has taken a few ticks of
  // CPU time since the picture was sent), far before decoding and looking at 16 million pixels
  // are done.
  const long before = CpuTicks(service.Pid());
  ASSERT_GE(before, 0);
  ASSERT_TRUE(first.Send(slow));
  bool working = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!working && std::chrono::steady_clock::now() < until) {
    working = CpuTicks(service.Pid()) >= before + 2;
    if (!working) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(working) << "the service never set to work on the picture";
  TestClient second(service.Port(), kHostileHost);
  ASSERT_TRUE(second.Connected());
  EXPECT_TRUE(first.SeesClose()) << "closed with no reply: the newcomer was taken first";
  EXPECT_TRUE(Ask(second, 101, Jpeg(64, 48)));
  service.Stop();
}

// --auto never looks at a picture, so it maps none of the vision's libraries: not the vision
// module, not OpenCV (whose readers alone bring a hundred more), even after answering frames.
TEST(RecognizerTest, AutoModeMapsNoVisionLibrary) {
  Service service({"--auto", "--listen", kHostileHost});
  ASSERT_GT(service.Port(), 0);
  TestClient client(service.Port(), kHostileHost);
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(Ask(client, 101, Jpeg(64, 48)));
  const std::set<std::string> mapped = test::MappedLibraries(service.Pid());
  ASSERT_TRUE(test::AnyNamed(mapped, "libc.so")) << "no maps read";
  EXPECT_FALSE(test::AnyNamed(mapped, "opencv"));
  EXPECT_FALSE(test::AnyNamed(mapped, "tobbel-recognizer-vision"));
#ifndef TOBBEL_SANITIZED_BUILD
  // The sanitizers' runtimes map libraries of their own.
  EXPECT_LT(mapped.size(), 40U);
#endif
  EXPECT_EQ(service.Stop().exitCode, 0);
}

TEST(RecognizerTest, BadCommandLines) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--port", "x"},
                                               {"--frobnicate", "1"},
                                               {"--lock-after"},
                                               {"--script", "/nonexistent/script"}}) {
    const ChildProcess::Result r = ChildProcess::Run(TOBBEL_BIN_DIR "/tobbel-recognizer", args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
  }
}

}  // namespace
}  // namespace tobbel
