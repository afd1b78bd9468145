// The whole road as a family meets it: the built program, headless with the synthetic camera,
// against the stand-in recognition service and a version/usage-log server on the game's own
// ports on a loopback address of its own. A first run asks for consent (agreed by a scripted
// Return), streams the camera's pictures in the find, lock and action phases in that order and
// starts the first level at the lock; a second run on the same data directory asks no more.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "support/HttpTestServer.h"

namespace tobbel {
namespace {

using test::ChildProcess;
using test::HttpTestServer;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

const std::string kTobbel = std::string(TOBBEL_BIN_DIR) + "/tobbel";
const std::string kRecognizer = std::string(TOBBEL_BIN_DIR) + "/tobbel-recognizer";
constexpr int kVersionPort = 25608;
// The game's ports are fixed: these runs use a loopback address of their own for the version
// server and the stand-in, so that the games of other tests running meanwhile (which use
// 127.0.0.1) never reach them.
constexpr const char* kOwnHost = "127.0.0.2";
constexpr std::chrono::seconds kRoadGuard{60};

std::size_t PostCount(const HttpTestServer& server) {
  std::size_t n = 0;
  for (const auto& request : server.Requests())
    n += request.method == "POST" ? 1 : 0;
  return n;
}

struct HeadlessRoad : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-road-" + std::to_string(getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "agree.txt") << "2.0 Return\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> Game() const {
    return {"--headless",     "--verbose",
            "--server",       kOwnHost,
            "--camera",       "synthetic",
            "--data-dir",     (dir / "data").string(),
            "--input-script", (dir / "agree.txt").string()};
  }
  // The stand-in on 10080; its summary is written when it is stopped.
  std::unique_ptr<ChildProcess> StandIn() const {
    auto service = std::make_unique<ChildProcess>(
        kRecognizer, std::vector<std::string>{"--listen", kOwnHost, "--summary",
                                              (dir / "summary.json").string()});
    EXPECT_TRUE(service->WaitForStderr("listening")) << "the stand-in did not start";
    return service;
  }
  nlohmann::json Summary() const {
    std::ifstream in(dir / "summary.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
  }
};

TEST_F(HeadlessRoad, ConsentThenFindLockAndActionFramesThenTheFirstLevel) {
  HttpTestServer server(kVersionPort, kOwnHost);
  server.Respond("/logServer/log/ai/IPV", 200, R"({"updateCode":"10000","ipAddress":"127.0.0.2"})");
  auto service = StandIn();

  {
    ChildProcess game(kTobbel, Game());
    ASSERT_TRUE(game.WaitForStderr("privacy: taking keys", kRoadGuard));
    // Looked at every second until the scripted agreement: nothing may have gone out. The game
    // writes "privacy: agreed" before it sends anything, so a count taken before a wait that
    // does not see the line was taken before the agreement.
    int waits = 0;
    for (;;) {
      const std::size_t posts = PostCount(server);
      if (game.WaitForStderr("privacy: agreed", std::chrono::seconds(1))) break;
      EXPECT_EQ(posts, 0U) << "a usage record went out before the agreement";
      ASSERT_LT(++waits, 30) << "the scripted agreement never came";
    }
    ASSERT_TRUE(game.WaitForStderr("level start: 000001", kRoadGuard));
    // A little play in the action phase before the game is closed.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    game.Signal(SIGTERM);
    const ChildProcess::Result r = game.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(PostCount(server), 0U) << "the records queued before the agreement went out";
    EXPECT_THAT(r.err, HasSubstr("connect recognition: 127.0.0.2:10080"));
  }
  service->Signal(SIGTERM);
  (void)service->Wait();

  const nlohmann::json summary = Summary();
  ASSERT_TRUE(summary.is_object()) << "no summary from the stand-in";
  std::vector<int> codes = summary["frames"].get<std::vector<int>>();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 101) << "find frames first";
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end())) << "find, then lock, then action";
  for (const int code : {101, 103, 105})
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  EXPECT_EQ(summary["undecodable"], 0);
  EXPECT_EQ(summary["framesWhileReplyDue"], 0) << "one frame in flight at most";
}

TEST_F(HeadlessRoad, ASecondRunOnTheSameDataAsksForNoConsent) {
  HttpTestServer server(kVersionPort, kOwnHost);
  server.Respond("/logServer/log/ai/IPV", 200, R"({"updateCode":"10000","ipAddress":"127.0.0.2"})");
  auto service = StandIn();
  {
    ChildProcess first(kTobbel, Game());
    ASSERT_TRUE(first.WaitForStderr("level start: 000001", kRoadGuard));
    first.Signal(SIGTERM);
    (void)first.Wait();
  }
  ChildProcess second(kTobbel, Game());
  ASSERT_TRUE(second.WaitForStderr("privacy gate: consent stored", kRoadGuard));
  ASSERT_TRUE(second.WaitForStderr("level start: 000001", kRoadGuard));
  second.Signal(SIGTERM);
  const ChildProcess::Result r = second.Wait();
  EXPECT_THAT(r.err, Not(HasSubstr("privacy gate: asking")));
  EXPECT_THAT(r.err, Not(HasSubstr("privacy: taking keys")));
  service->Signal(SIGTERM);
  (void)service->Wait();
}

}  // namespace
}  // namespace tobbel
