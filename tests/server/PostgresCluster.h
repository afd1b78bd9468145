#pragma once

#include <string>
#include <vector>

namespace tobbel::test {

// A real PostgreSQL 15 of the test's own: a cluster made with Debian's initdb in a temporary
// folder and started with pg_ctl on a loopback address and a free port. PostgreSQL refuses to
// run as root, so under root the cluster belongs to "nobody" and its programs run as that user.
// Stopped and removed on destruction.
class PostgresCluster {
 public:
  static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";
  static constexpr const char* kHost = "127.25.9.1";

  PostgresCluster();
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // A new, empty database in the cluster, as a connection URL.
  [[nodiscard]] std::string FreshDatabase();

  // Stops the cluster at once (as a crash would) and starts it again.
  void Restart();
  // The two halves of a restart, for an outage that lasts.
  void Stop();
  void StartAgain() { Start(); }

  // One cluster for the whole test program, started at first use.
  static PostgresCluster& Shared();

 private:
  void Start() const;
  // Runs a PostgreSQL program as the cluster's owner; throws with its output when it fails.
  void Run(const std::string& program, const std::vector<std::string>& args) const;

  std::string dir_;
  int port_ = 0;
  int databases_ = 0;
  bool started_ = false;
};

}  // namespace tobbel::test
