// How many idle connections tobbel-server holds while a normal game's version check is answered:
// N connections that say nothing, from N/256 loopback addresses (each address's share), then
// twenty version checks from another address, each timed, once the server has taken them all.
// Reports the slowest and the median check, and how many of the idle ones were still open when the
// checks were done (the server closes each after its head's time).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "server/RawConnection.h"
#include "server/ServerProcess.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using test::RawConnection;
using test::ServerProcess;
using namespace std::chrono_literals;

constexpr const char* kHost = "127.25.6.2";

void BM_VersionCheckBesideIdleConnections(benchmark::State& state) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  // As many as asked, short of what this process may open.
  const auto idle =
      static_cast<int>(std::min<rlim_t>(static_cast<rlim_t>(state.range(0)), limit.rlim_cur - 512));
  const fs::path dir = fs::temp_directory_path() / ("tobbel-idle-" + std::to_string(getpid()));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    ServerProcess server({"--data-dir", dir.string()}, {}, kHost);
    if (!server.Started()) {
      state.SkipWithError("tobbel-server did not start");
      return;
    }
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < idle; ++i) {
      const std::string from = "127.25.8." + std::to_string(1 + i / 256);
      held.push_back(std::make_unique<RawConnection>(from, kHost, server.Port()));
      if (!held.back()->Connected()) {
        state.SkipWithError("could not open the idle connections");
        return;
      }
    }
    // A moment for the server to take them all from its queue; each is still within its head's
    // time when the checks are done.
    std::this_thread::sleep_for(1s);
    state.ResumeTiming();
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
      const auto start = std::chrono::steady_clock::now();
      RawConnection game("127.25.6.250", kHost, server.Port());
      (void)game.Send(std::string("GET /logServer/log/ai/IPV?currVersion=1 HTTP/1.1\r\nHost: ") +
                      kHost + "\r\nConnection: close\r\n\r\n");
      const auto reply = game.Read(5000ms);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
      if (!reply || reply->status != 200) {
        state.SkipWithError("a version check was not answered");
        return;
      }
    }
    state.PauseTiming();
    int open = 0;
    for (auto& connection : held)
      open += !connection->ClosedByPeer(0ms);
    std::sort(ms.begin(), ms.end());
    state.counters["idle_opened"] = idle;
    state.counters["idle_open_after"] = open;
    state.counters["check_max_ms"] = ms.back();
    state.counters["check_median_ms"] = ms[ms.size() / 2];
    held.clear();
    state.ResumeTiming();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_VersionCheckBesideIdleConnections)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(15000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobbel
