#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "e2e/ChildProcess.h"
#include "recognition/SocketDataConvertor.h"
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
  [[nodiscard]] pid_t Pid() const { return child_->Pid(); }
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

// --auto never looks at a picture, so it maps none of the vision's libraries: not the vision
// module, not OpenCV (whose readers alone bring a hundred more), even after answering frames.
TEST(RecognizerTest, AutoModeMapsNoVisionLibrary) {
  Service service({"--auto"});
  ASSERT_GT(service.Port(), 0);
  TestClient client(service.Port());
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(Ask(client, 101, Jpeg(64, 48)));
  const std::set<std::string> mapped = test::MappedLibraries(service.Pid());
  ASSERT_TRUE(test::AnyNamed(mapped, "libc.so")) << "no maps read";
  EXPECT_FALSE(test::AnyNamed(mapped, "opencv"));
  EXPECT_FALSE(test::AnyNamed(mapped, "tobbel-recognizer-vision"));
  EXPECT_LT(mapped.size(), 40U);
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
