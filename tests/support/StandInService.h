#pragma once

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ChildProcess.h"

namespace tobbel::test {

// The stand-in recognition service on a free port of an address of its own, stopped at the end.
class StandInService {
 public:
  static constexpr const char* kHost = "127.23.0.1";
  // Where the game's fallback points in the road tests: nothing listens there, so a service
  // another program runs on 127.0.0.1:10080 is never reached.
  static constexpr const char* kNobody = "127.23.0.2";

  explicit StandInService(std::vector<std::string> args)
      : dir_(std::filesystem::temp_directory_path() /
             ("tobbel-road-service-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    const std::string portFile = (dir_ / "port").string();
    args.insert(args.end(), {"--listen", kHost, "--port", "0", "--port-file", portFile});
    child_ = std::make_unique<ChildProcess>(TOBBEL_BIN_DIR "/tobbel-recognizer", args);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until && !std::filesystem::exists(portFile))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream(portFile) >> port_;
  }
  ~StandInService() {
    child_->Signal(SIGTERM);
    (void)child_->Wait();
    std::filesystem::remove_all(dir_);
  }
  StandInService(const StandInService&) = delete;
  StandInService& operator=(const StandInService&) = delete;
  [[nodiscard]] int Port() const { return port_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<ChildProcess> child_;
  int port_ = 0;
};

}  // namespace tobbel::test
