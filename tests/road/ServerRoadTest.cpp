// The road on one computer: the built game, headless, beside the stand-in recognition service
// and tobbel-server on a loopback address of their own. The version check answers "10000" and
// names the stand-in, the game connects there, and once the consent is given the usage records
// reach the server; the progress page, opened in a headless Chromium, shows the device and its
// level start.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace tobbel {
namespace {

using test::ChildProcess;
namespace fs = std::filesystem;

const std::string kBin = TOBBEL_BIN_DIR;
constexpr const char* kHost = "127.25.0.9";
constexpr int kPort = 25608;  // the game's own: its version check and usage log go there
constexpr std::chrono::seconds kRoadGuard{60};

// Chromium from $TOBBEL_CHROMIUM, else the first on the PATH.
std::string Chromium() {
  if (const char* given = std::getenv("TOBBEL_CHROMIUM"); given && *given) return given;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    for (const char* name : {"chromium", "chromium-browser"}) {
      const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    start = end + 1;
  }
  return "";
}

// A headless Chromium of its own: an empty profile, nothing fetched behind the page's back.
std::vector<std::string> ChromiumArgs(const fs::path& profile) {
  std::vector<std::string> args{"--headless",
                                "--disable-gpu",
                                "--disable-quic",
                                "--no-first-run",
                                "--disable-background-networking",
                                "--disable-component-update",
                                "--disable-sync",
                                "--user-data-dir=" + profile.string()};
  // Its sandbox refuses root; only then is it turned off.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  return args;
}

struct ServerRoad : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-server-road-" + std::to_string(getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "profile");
    std::ofstream(dir / "agree.txt") << "2.0 Return\n";
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ServerRoad, VersionCheckRecordsAndThePageOnOneComputer) {
  const std::string chromium = Chromium();
  ASSERT_FALSE(chromium.empty()) << "no chromium on the PATH (scripts/deps installs it)";

  ChildProcess server(kBin + "/tobbel-server",
                      {"--listen", kHost, "--data-dir", (dir / "server").string()});
  ASSERT_TRUE(server.WaitForStderr("progress page:")) << "tobbel-server did not start";
  ChildProcess service(kBin + "/tobbel-recognizer", {"--listen", kHost});
  ASSERT_TRUE(service.WaitForStderr("listening")) << "the stand-in did not start";

  {
    ChildProcess game(kBin + "/tobbel", {"--headless", "--verbose", "--server", kHost, "--camera",
                                         "synthetic", "--data-dir", (dir / "game").string(),
                                         "--input-script", (dir / "agree.txt").string()});
    ASSERT_TRUE(game.WaitForStderr("privacy: agreed", kRoadGuard));
    ASSERT_TRUE(game.WaitForStderr("level start: 000001", kRoadGuard));
    // The level's start is logged once its opening flight has ended and the hero may move.
    httplib::Client client(kHost, kPort);
    bool started = false;
    for (int waits = 0; !started && waits < 60; ++waits) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const auto list = client.Get("/api/devices");
      if (!list || list->status != 200) continue;
      const auto json = nlohmann::json::parse(list->body);
      if (json.empty()) continue;
      const auto days =
          client.Get("/api/devices/" + std::to_string(json[0]["id"].get<long long>()) + "/days");
      const auto stats = nlohmann::json::parse(days->body)["days"];
      started = !stats.empty() && stats[0]["levelsStarted"].get<int>() >= 1;
    }
    EXPECT_TRUE(started) << "the level's start never reached the server";
    game.Signal(SIGTERM);
    const ChildProcess::Result r = game.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(R"("updateCode":"10000")"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("connect recognition: ") + kHost + ":10080"),
              std::string::npos)
        << "the game goes to the address the version check names";
    EXPECT_EQ(r.err.find("End Http Post Error"), std::string::npos) << r.err;
  }

  httplib::Client client(kHost, kPort);
  const auto devices = client.Get("/api/devices");
  ASSERT_TRUE(devices);
  const auto list = nlohmann::json::parse(devices->body);
  ASSERT_EQ(list.size(), 1U) << devices->body;
  EXPECT_GT(list[0]["records"].get<int>(), 2) << "the visit, the start and more";
  const std::string name = list[0]["name"];
  const auto days = nlohmann::json::parse(
      client.Get("/api/devices/" + std::to_string(list[0]["id"].get<long long>()) + "/days")->body);
  ASSERT_EQ(days["days"].size(), 1U);
  EXPECT_GE(days["days"][0]["levelsStarted"].get<int>(), 1);

  auto args = ChromiumArgs(dir / "profile");
  args.push_back("--dump-dom");
  args.push_back(std::string("http://") + kHost + ":" + std::to_string(kPort) + "/");
  const ChildProcess::Result page = ChildProcess::Run(chromium, args, std::chrono::seconds(60));
  ASSERT_EQ(page.exitCode, 0) << page.err;
  EXPECT_NE(page.out.find(name), std::string::npos) << "the device's section";
  EXPECT_NE(page.out.find("<th>开始关卡</th>"), std::string::npos);
  // The day's row: date, play time, then the levels started.
  const std::string today = days["days"][0]["date"];
  const std::size_t row = page.out.find("<td>" + today + "</td>");
  ASSERT_NE(row, std::string::npos) << page.out;
  const std::size_t started = page.out.find("</td><td>", page.out.find("</td><td>", row) + 1);
  EXPECT_EQ(page.out.substr(started + 9, page.out.find('<', started + 9) - started - 9),
            std::to_string(days["days"][0]["levelsStarted"].get<int>()));

  // The picture of docs/, when asked for.
  if (const char* shot = std::getenv("TOBBEL_PAGE_SCREENSHOT"); shot && *shot) {
    auto shotArgs = ChromiumArgs(dir / "profile");
    shotArgs.push_back("--window-size=1000,940");
    shotArgs.push_back(std::string("--screenshot=") + shot);
    shotArgs.push_back(std::string("http://") + kHost + ":" + std::to_string(kPort) + "/");
    EXPECT_EQ(ChildProcess::Run(chromium, shotArgs, std::chrono::seconds(60)).exitCode, 0);
  }

  service.Signal(SIGTERM);
  (void)service.Wait();
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait().exitCode, 0);
}

}  // namespace
}  // namespace tobbel
