#include "XvfbServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <vector>

namespace tobbel::test {
namespace {

// Xvfb is up within a second on any machine; this only keeps a broken install from hanging.
constexpr int kStartGuardMs = 20000;
// Display numbers tried, from one that depends on the process, so programs started together
// seldom try the same one first.
constexpr int kFirstDisplay = 100;
constexpr int kDisplays = 800;
constexpr int kTries = 40;

// The pid in an X server's lock file for display n; -1 when there is none.
pid_t LockOwner(int n) {
  std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
  long pid = -1;
  if (!(lock >> pid)) return -1;
  return static_cast<pid_t>(pid);
}

// Whether a server listens on the Unix socket at path.
bool Listens(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const bool ok = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::Start(std::string& error, const std::string& screen) {
  const int first = static_cast<int>(getpid()) % kDisplays;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const int n = kFirstDisplay + ((first + attempt * 37) % kDisplays);
    // A display with a lock file is someone's (or a crashed server's): never ours to take.
    if (LockOwner(n) != -1) continue;
    std::unique_ptr<XvfbServer> server = TryDisplay(n, screen, error);
    if (server) return server;
    if (!error.empty()) return nullptr;  // Xvfb itself cannot run
  }
  error = "Xvfb found no free display in " + std::to_string(kTries) + " tries";
  return nullptr;
}

std::unique_ptr<XvfbServer> XvfbServer::TryDisplay(int n, const std::string& screen,
                                                   std::string& error) {
  // The display is named: Xvfb takes it, with its lock file, or ends when another server holds
  // that. (Left to pick with -displayfd, Xvfb writes no lock file at all.)
  const std::string display = ":" + std::to_string(n);
  // Made before the fork: the child only calls what is safe between fork and exec.
  const std::vector<const char*> argv = {"Xvfb", display.c_str(), "-screen",
                                         "0",    screen.c_str(),  "-nolisten",
                                         "tcp",  "-noreset",      nullptr};
  std::unique_ptr<XvfbServer> server(new XvfbServer());
  server->pid_ = fork();
  if (server->pid_ < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    return nullptr;
  }
  if (server->pid_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  // Ready once the display's lock names this very server and its socket takes a connection.
  const std::string socketPath = "/tmp/.X11-unix/X" + std::to_string(n);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartGuardMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(server->pid_, &status, WNOHANG) == server->pid_) {
      server->pid_ = -1;
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        error = "Xvfb did not start (scripts/deps installs it as the package xvfb)";
      return nullptr;  // the display was taken: another is tried
    }
    if (LockOwner(n) == server->pid_ && Listens(socketPath)) {
      server->display_ = display;
      return server;
    }
    usleep(10000);
  }
  error = "Xvfb did not come up on " + display + " in time";
  return nullptr;  // the destructor stops and reaps whatever started
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) return;
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
}

}  // namespace tobbel::test
