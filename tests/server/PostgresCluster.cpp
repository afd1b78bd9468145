#include "PostgresCluster.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <pqxx/pqxx>
#include <stdexcept>

#include "ServerProcess.h"
#include "e2e/ChildProcess.h"

namespace tobbel::test {

PostgresCluster::PostgresCluster() {
  char folder[] = "/tmp/tobbel-pg-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("no temporary folder for PostgreSQL");
  dir_ = folder;
  // mkdtemp makes the folder accessible to its owner only, so it must change hands before initdb
  // writes there as nobody.
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
      throw std::runtime_error("cannot hand " + dir_ + " to the user nobody");
  }
  port_ = ServerProcess::FreePort(kHost);
  Run("initdb", {"-D", dir_ + "/data", "-U", "tobbel", "--auth=trust", "-E", "UTF8",
                 "--locale=C.UTF-8", "--no-sync"});
  Start();
  started_ = true;
}

PostgresCluster::~PostgresCluster() {
  if (started_) {
    try {
      Run("pg_ctl", {"-D", dir_ + "/data", "-m", "immediate", "-w", "stop"});
    } catch (const std::exception&) {
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void PostgresCluster::Run(const std::string& program, const std::vector<std::string>& args) const {
  const std::string path = std::string(kBin) + "/" + program;
  ChildProcess::Result result;
  // The shell takes dir_ as $0 and the program with its arguments as $@, so no argument needs
  // quoting.
  if (geteuid() == 0) {
    // In the cluster's folder: the test's own may be one nobody cannot enter.
    std::vector<std::string> all{"-u", "nobody", "--", "/bin/sh", "-c", "cd \"$0\" && exec \"$@\"",
                                 dir_, path};
    all.insert(all.end(), args.begin(), args.end());
    result = ChildProcess::Run("/usr/sbin/runuser", all, std::chrono::seconds(120));
  } else {
    result = ChildProcess::Run(path, args, std::chrono::seconds(120));
  }
  if (result.exitCode != 0)
    throw std::runtime_error(program + " failed: " + result.out + result.err);
}

void PostgresCluster::Start() const {
  Run("pg_ctl", {"-D", dir_ + "/data", "-l", dir_ + "/log", "-w", "-t", "60", "-o",
                 std::string("-c listen_addresses=") + kHost + " -p " + std::to_string(port_) +
                     " -c unix_socket_directories=" + dir_ + " -c max_connections=200",
                 "start"});
}

void PostgresCluster::Restart() {
  Stop();
  Start();
}

void PostgresCluster::Stop() {
  Run("pg_ctl", {"-D", dir_ + "/data", "-m", "immediate", "-w", "stop"});
}

std::string PostgresCluster::FreshDatabase() {
  const std::string base =
      "postgresql://tobbel@" + std::string(kHost) + ":" + std::to_string(port_) + "/";
  const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  pqxx::connection admin(base + "postgres");
  // CREATE DATABASE cannot run inside a transaction block.
  pqxx::nontransaction work(admin);
  work.exec("CREATE DATABASE " + name);
  return base + name;
}

PostgresCluster& PostgresCluster::Shared() {
  static const std::unique_ptr<PostgresCluster> cluster = std::make_unique<PostgresCluster>();
  return *cluster;
}

}  // namespace tobbel::test
