// The progress page at a school's scale: 10,000 devices of 100 records each and one more of
// 10 records (1,000,010 records), in SQLite. Reports each page's time and the server's peak
// memory after it; the last case asks for a device page eight at once.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "server/BulkStore.h"
#include "server/ServerProcess.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using test::BulkStore;
using test::ServerProcess;

// Scans /proc/<pid>/status for the VmHWM line, the kernel's high-water mark of resident memory.
// Skipping the six characters of "VmHWM:" leaves padding, digits and " kB"; stol passes over the
// padding and stops after the digits. Gives -1 when the file can't be read or has no such line.
long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// One store and one server for every case, made at first use.
struct School {
  School() {
    // The pid keeps benchmark processes running side by side out of each other's directories.
    dir = fs::temp_directory_path() / ("tobbel-page-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    lastDevice = BulkStore::Fill(dir.string(), 10000, 100, 10, 1);
    server = std::make_unique<ServerProcess>(std::vector<std::string>{"--data-dir", dir.string()},
                                             std::vector<std::string>{}, "127.25.6.1");
  }
  ~School() {
    // Members outlive the destructor's body, so without this reset the directory would be deleted
    // while the server object still existed.
    server.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  long long lastDevice = 0;
  std::unique_ptr<ServerProcess> server;
};

School& Shared() {
  static School school;
  return school;
}

void Page(benchmark::State& state, const std::string& path, int atOnce) {
  // Fetched before the timing loop, so the case that runs first doesn't count the filling of the
  // store.
  School& school = Shared();
  if (!school.server->Started()) {
    state.SkipWithError("tobbel-server did not start");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::atomic<int> failed{0};
    std::vector<std::thread> parents;
    for (int i = 0; i < atOnce; ++i)
      parents.emplace_back([&] {
        auto client = school.server->Client();
        // The result is empty when no response came, so it is tested before its status is read.
        const auto page = client.Get(path);
        if (!page || page->status != 200)
          ++failed;
        else
          bytes = page->body.size();
      });
    // The threads hold references to this iteration's locals, so all are joined before the failure
    // count is read and the locals go.
    for (auto& parent : parents)
      parent.join();
    if (failed != 0) {
      state.SkipWithError("a page was not answered 200");
      return;
    }
  }
  state.counters["page_kB"] = static_cast<double>(bytes) / 1024.0;
  // The mark belongs to the shared server's whole life and never falls, so a case also shows peaks
  // left by earlier ones.
  state.counters["server_peak_MB"] =
      static_cast<double>(PeakKb(school.server->Process().Pid())) / 1024.0;
}

void BM_DeviceList(benchmark::State& state) {
  Page(state, "/", 1);
}
void BM_DeviceListLastPage(benchmark::State& state) {
  Page(state, "/?page=201", 1);
}
void BM_OneDevice(benchmark::State& state) {
  Page(state, "/?device=5000", 1);
}
void BM_ApiDevices(benchmark::State& state) {
  Page(state, "/api/devices?page=50", 1);
}
void BM_DeviceListEightAtOnce(benchmark::State& state) {
  Page(state, "/", 8);
}
// Wall time is what counts here: the request runs on another thread and the page is built in
// another process, so this thread's CPU time would miss both.
BENCHMARK(BM_DeviceList)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceListLastPage)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDevice)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApiDevices)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceListEightAtOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobbel
