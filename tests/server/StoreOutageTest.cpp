// The stores when their database fails: PostgreSQL away for a while or restarted under load,
// SQLite opened by two servers at once. The server works again as soon as the database does,
// and says so once each way.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "PostgresStore.h"
#include "RecordStore.h"
#include "ServerProcess.h"

namespace tobbel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The mac is the same on each call, so the store counts all of these records under one device.
server::Record Event(const std::string& info) {
  server::Record record;
  record.members = {{"eventId", "LOGE_ACTION"}, {"mac", "AA"}, {"info", info}};
  record.body = R"({"eventId":"LOGE_ACTION"})";
  return record;
}

// One device's nth event as a request body: EventJson(3, 7) has mac DEV3 and info 3-7, so no two
// posts of the load test are alike. ordered_json writes the keys in the order given here.
std::string EventJson(int device, int n) {
  return nlohmann::ordered_json{{"log_type", "event"},
                                {"eventId", "LOGE_ACTION"},
                                {"module", "000001"},
                                {"info", std::to_string(device) + "-" + std::to_string(n)},
                                {"mac", "DEV" + std::to_string(device)},
                                {"timestamp", "7"},
                                {"time", "2026-12-24 10:00:05"}}
      .dump();
}

// The search goes on one character past the last hit, so overlapping hits count too: aa is found
// twice in aaa.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

TEST(PostgresOutage, TheStoreWorksAgainOnceTheDatabaseIsBackHoweverOftenItFailed) {
  PostgresCluster cluster;
  auto store = server::OpenStore(cluster.FreshDatabase(), "");
  // Stored before the stop, so that the final count of 2 shows it outlived the outage and that the
  // failed calls in between left no record behind.
  store->Add(Event("before"), "t");
  cluster.Stop();
  // Far more failed calls than the pool holds connections: none may use the pool up.
  for (int i = 0; i < 4 * server::PostgresStore::kConnections; ++i) {
    EXPECT_THROW(store->Add(Event("away"), "t"), std::runtime_error) << i;
    EXPECT_THROW((void)store->Devices(), std::runtime_error) << i;
  }
  cluster.StartAgain();
  EXPECT_NO_THROW(store->Add(Event("after"), "t")) << "the first call after the outage";
  const auto devices = store->Devices();
  ASSERT_EQ(devices.size(), 1U);
  EXPECT_EQ(devices[0].records, 2);
}

TEST(PostgresOutage, ARestartUnderLoadCostsOnlyTheRequestsInFlightAndIsLoggedOnce) {
  PostgresCluster cluster;
  ServerProcess server({"--database", cluster.FreshDatabase()}, {"--rate-limit", "0"},
                       "127.25.4.1");
  ASSERT_TRUE(server.Started());
  // Shared by the eight device threads and this one, hence atomic. answered takes every 200; the
  // two After counters take just the requests begun once restarted was set.
  std::atomic<bool> restarted{false};
  std::atomic<int> answered{0};
  std::atomic<int> refusedAfter{0};
  std::atomic<int> answeredAfter{0};
  constexpr int kAfterEach = 25;
  std::vector<std::thread> devices;
  for (int d = 0; d < 8; ++d)
    devices.emplace_back([&, d] {
      auto client = server.Client();
      client.set_read_timeout(10);
      int after = 0;
      // A thread ends after 25 late requests, at its first late refusal, or after 5000 requests,
      // so it does not post for ever if the restart never comes.
      for (int n = 0; after < kAfterEach && n < 5000; ++n) {
        // Read before the post: a request already under way when the flag turns belongs to the
        // outage, and its refusal is not held against the server.
        const bool late = restarted;  // the request starts after the database is back
        const auto reply =
            client.Post("/logServer/log/ai/Tobbel", EventJson(d, n), "application/json");
        const bool ok = reply && reply->status == 200;
        if (ok) ++answered;
        if (late) {
          ++after;
          ok ? ++answeredAfter : ++refusedAfter;
          if (!ok) break;  // one is enough to fail; the rest would only wait
        }
      }
    });
  // Up to 10 s (1000 waits of 10 ms) for 100 answers, so that the restart hits a server already
  // under load.
  for (int waited = 0; answered < 100 && waited < 1000; ++waited)
    std::this_thread::sleep_for(10ms);
  ASSERT_GE(answered, 100);
  cluster.Restart();
  restarted = true;
  for (auto& thread : devices)
    thread.join();
  EXPECT_EQ(refusedAfter, 0) << "every record sent once the database is back is taken";
  // 8 threads of 25 make 200. This also fails if a thread spent its 5000 requests before the
  // database was back, which the check for refusals alone would miss.
  EXPECT_EQ(answeredAfter, 8 * kAfterEach);
  const auto page = server.Client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);

  server.Process().Signal(SIGTERM);
  const auto r = server.Process().Wait();
  // There may be no such line when no request met the gap, so the check is for at most one, with
  // as many lines of working again.
  const std::size_t outages = Count(r.err, "answering 503 until it works again");
  EXPECT_LE(outages, 1U) << r.err;
  EXPECT_EQ(Count(r.err, "store: working again"), outages) << r.err;
  // The server's own lines (a sanitizer's report may follow them).
  EXPECT_LE(Count(r.err, "tobbel-server: "), 8U) << r.err;
}

TEST(PostgresOutage, AnAnswerOf500IsLoggedWithItsCauseOnce) {
  PostgresCluster cluster;
  const std::string url = cluster.FreshDatabase();
  const auto set = ChildProcess::Run(
      "/bin/sh", {"-c", "printf 'a good long secret\\n' | '" + ServerProcess::Program() +
                            "' set-password --database '" + url + "'"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  ServerProcess server({"--database", url}, {"--require-password"}, "127.25.4.4");
  ASSERT_TRUE(server.Started());
  cluster.Stop();
  auto client = server.Client();
  for (int i = 0; i < 8; ++i) {
    // The form's plus signs stand for spaces, so this is the very password set above, and the 500
    // is not an answer to a wrong one.
    const auto reply =
        client.Post("/login", "password=a+good+long+secret", "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500) << "the password cannot be read";
  }
  server.Process().Signal(SIGTERM);
  const auto r = server.Process().Wait();
  // Eight failed logins, one line, which names the cause after the path.
  EXPECT_EQ(Count(r.err, "500 for POST /login: postgresql"), 1U) << r.err;
  cluster.StartAgain();
}

TEST(SqliteTogether, TwoServersStartedAtOnceOnANewFolderBothStart) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const fs::path dir =
        fs::temp_directory_path() /
        ("tobbel-together-" + std::to_string(getpid()) + "-" + std::to_string(attempt));
    fs::remove_all(dir);
    std::vector<std::unique_ptr<ChildProcess>> servers;
    // Both processes are started before either is waited for; waiting inside this loop would let
    // the first finish its setup alone.
    for (const char* host : {"127.25.4.2", "127.25.4.3"})
      servers.push_back(std::make_unique<ChildProcess>(
          ServerProcess::Program(),
          std::vector<std::string>{"--listen", host, "--port",
                                   std::to_string(ServerProcess::FreePort(host)),
                                   "--update-info-port", "0", "--data-dir", dir.string()}));
    for (auto& server : servers)
      EXPECT_TRUE(server->WaitForStderr("progress page:")) << "attempt " << attempt;
    servers.clear();
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace tobbel::test
