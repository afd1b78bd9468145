// From launch to the first interactive frame of the privacy screen as a family meets it: the
// program started as a process on a fresh data directory with no version server (the check is
// refused on the benchmark's own address and the fallback taken), timed until its log says the
// consent screen takes keys. Headless (Arg 0) and in a window on a virtual display (Arg 1).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchAddresses.h"
#include "BenchDisplay.h"
#include "XvfbServer.h"

namespace tobbel {
namespace {

constexpr const char* kReady = "privacy: taking keys";
constexpr int kGuardMs = 20000;

// Starts the program with stderr on a pipe; the read end through `out`.
pid_t Spawn(const std::vector<std::string>& args, int& out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(fds[1], 2);
    close(fds[0]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  out = fds[0];
  return pid;
}

// Reads until the line comes; false when the program ends or the guard passes first.
bool WaitFor(int fd, const std::string& line) {
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
  while (seen.find(line) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd poller = {fd, POLLIN, 0};
    if (left <= 0 || poll(&poller, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

void BM_LaunchToPrivacyScreen(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  std::unique_ptr<test::XvfbServer> xvfb;
  if (window) {
    xvfb = bench::OpenDisplay(state);
    if (!xvfb) return;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tobbel-launch-bench-" + std::to_string(getpid()));
  std::vector<double> samples;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    // --verbose: the line waited for is a debug one.
    std::vector<std::string> args = {TOBBEL_BIN_DIR "/tobbel",
                                     "--verbose",
                                     "--data-dir",
                                     dir.string(),
                                     "--camera",
                                     "synthetic",
                                     "--server",
                                     bench::kLaunchServer,
                                     "--fallback-recognition",
                                     bench::kLaunchServer};
    if (!window) args.emplace_back("--headless");
    int out = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(args, out);
    const bool ready = pid > 0 && WaitFor(out, kReady);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(out);
    if (!ready) {
      state.SkipWithError("the privacy screen never took keys");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    samples.push_back(ms);
  }
  std::filesystem::remove_all(dir);
  if (!samples.empty()) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["worst_ms"] = samples.back();
  }
}
BENCHMARK(BM_LaunchToPrivacyScreen)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobbel
