#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tobbel::server {

// The command line of tobbel-server.
struct ServerOptions {
  enum class Command { kServe, kSetPassword, kHelp, kVersion };
  Command command = Command::kServe;

  std::string listen = "127.0.0.1";
  int port = 25608;
  int updateInfoPort = 19032;  // 0: not served
  int tlsPort = 25609;         // the page's port when TLS is on
  std::string dataDir;         // empty: the XDG data folder
  std::string database;        // empty: SQLite in the data folder
  std::string recognition;     // empty: the listening address
  std::string minVersion;
  std::string latestVersion;
  bool requirePassword = false;
  std::string tlsCert;
  std::string tlsKey;
  double rateLimit = 600;  // records a minute per client address; 0: none

  // Throws std::invalid_argument with a message for the user.
  static ServerOptions Parse(const std::vector<std::string>& args);
  static std::string Help();

  // $XDG_DATA_HOME/tobbel-server, or ~/.local/share/tobbel-server.
  [[nodiscard]] std::string DataDir() const;
  [[nodiscard]] bool Tls() const { return !tlsCert.empty(); }
};

}  // namespace tobbel::server
