// tobbel-server under a school's morning: 200 devices post 50 usage records each, all at once,
// to the built server on SQLite and on a PostgreSQL 15 of the benchmark's own. Reports records a
// second and the 99th percentile of the answer time, and fails when a record is not stored
// exactly once.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "RecordStore.h"
#include "server/PostgresCluster.h"
#include "server/ServerProcess.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using test::PostgresCluster;
using test::ServerProcess;

// With 50 records from each of 200 devices, a full run posts 10,000; the check after the load
// compares the store against this product.
constexpr int kDevices = 200;
constexpr int kRecordsEach = 50;

std::string Record(int device, int n) {
  // The info text, such as "7-12" for device 7's record 12, differs for every pair, so the check
  // can tell a lost record from a doubled one.
  return nlohmann::ordered_json{{"log_type", "event"},
                                {"eventId", "LOGE_ACTION"},
                                {"module", "000001"},
                                {"info", std::to_string(device) + "-" + std::to_string(n)},
                                {"mac", "DEV" + std::to_string(device)},
                                {"timestamp", "63900000000"},
                                {"time", "2026-12-25 08:00:00"},
                                {"userId", ""}}
      .dump();
}

void Load(benchmark::State& state, bool postgres) {
  const fs::path dir = fs::temp_directory_path() / ("tobbel-load-" + std::to_string(getpid()));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    std::vector<std::string> store;
    if (postgres)
      store = {"--database", PostgresCluster::Shared().FreshDatabase()};
    else
      store = {"--data-dir", dir.string()};
    ServerProcess server(store, {"--rate-limit", "0"});
    if (!server.Started()) {
      state.SkipWithError("tobbel-server did not start");
      return;
    }
    // One list per device, sized before any thread starts and not resized afterwards, so each
    // thread appends to its own list without a lock.
    std::vector<std::vector<double>> latencies(kDevices);
    std::atomic<int> failed{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> devices;
    for (int d = 0; d < kDevices; ++d)
      devices.emplace_back([&, d] {
        auto client = server.Client();
        ++ready;
        // Each device holds here with its client already made, so thread start-up stays out of the
        // measured time and the posts begin together.
        while (!go)
          std::this_thread::yield();
        for (int n = 0; n < kRecordsEach; ++n) {
          const auto start = std::chrono::steady_clock::now();
          const auto reply =
              client.Post("/logServer/log/ai/Tobbel", Record(d, n), "application/json");
          // The time is kept before the reply is looked at, so refused or unanswered posts count
          // in the percentiles and in records_per_s too.
          latencies[static_cast<std::size_t>(d)].push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
          if (!reply || reply->status != 200) ++failed;
        }
      });
    while (ready < kDevices)
      std::this_thread::yield();
    state.ResumeTiming();
    // Taken before the gate opens, so no post can begin ahead of the measured span.
    const auto start = std::chrono::steady_clock::now();
    go = true;
    for (auto& thread : devices)
      thread.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();

    std::vector<double> all;
    for (const auto& each : latencies)
      all.insert(all.end(), each.begin(), each.end());
    std::sort(all.begin(), all.end());
    state.counters["records_per_s"] = static_cast<double>(all.size()) / seconds;
    // Every post leaves a time, so the list holds 10,000 entries and this reads index 9,900 of the
    // sorted times.
    state.counters["p99_ms"] = all[all.size() * 99 / 100];
    state.counters["p50_ms"] = all[all.size() / 2];
    state.counters["failed"] = failed.load();

    // Every record exactly once.
    auto direct = postgres ? server::OpenStore(store[1], "") : server::OpenStore("", dir.string());
    std::map<std::string, int> seen;
    for (const auto& device : direct->Devices())
      for (const auto& record : direct->DeviceRecords(device.id))
        ++seen[record.info];
    // Both tests are needed: a lost record makes the map smaller than 10,000, while a doubled one
    // leaves its size alone and shows only as a count of 2.
    bool once = seen.size() == static_cast<std::size_t>(kDevices * kRecordsEach);
    for (const auto& [info, count] : seen)
      once = once && count == 1;
    // The server is stopped and waited for before its data directory is removed, so it is not
    // still using those files.
    server.Process().Signal(SIGTERM);
    (void)server.Process().Wait();
    fs::remove_all(dir);
    if (failed != 0 || !once) {
      const std::string what = std::to_string(failed.load()) + " refused, " +
                               std::to_string(seen.size()) + " distinct records stored";
      state.SkipWithError(what.c_str());
      return;
    }
    // The timer has to be running again when the loop comes round, because the next pass or the
    // loop's end pauses it.
    state.ResumeTiming();
  }
}

void BM_LoadSqlite(benchmark::State& state) {
  Load(state, false);
}
void BM_LoadPostgres(benchmark::State& state) {
  Load(state, true);
}
// The posting happens in other threads, so wall time is reported; the main thread's processor time
// would miss most of the work.
BENCHMARK(BM_LoadSqlite)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPostgres)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobbel
