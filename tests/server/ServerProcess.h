#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/ChildProcess.h"

namespace tobbel::test {

// The built tobbel-server as a child, on a loopback address of the server tests' own and a
// port the system has free; Client() talks to it.
class ServerProcess {
 public:
  static constexpr const char* kHost = "127.25.1.1";
  static std::string Program() { return std::string(TOBBEL_BIN_DIR) + "/tobbel-server"; }
  static int FreePort(const char* host = kHost);

  // store: the flags naming the store (--data-dir DIR or --database URL).
  ServerProcess(std::vector<std::string> store, std::vector<std::string> more = {},
                const std::string& host = kHost);

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] httplib::Client Client() const;
  ChildProcess& Process() { return *process_; }

 private:
  std::string host_;
  int port_;
  std::unique_ptr<ChildProcess> process_;
  bool started_ = false;
};

}  // namespace tobbel::test
