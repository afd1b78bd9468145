#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace tobbel::test {
namespace {

// Xvfb is up within a second on any machine; this only keeps a broken install from hanging.
constexpr int kStartGuardMs = 20000;

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::Start(std::string& error, const std::string& screen) {
  int fds[2] = {-1, -1};
  if (pipe(fds) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  // Xvfb writes the display number it took to this descriptor once it accepts clients.
  const std::string displayFd = std::to_string(fds[1]);
  // Made before the fork: the child only calls what is safe between fork and exec.
  const std::vector<const char*> argv = {"Xvfb",     "-displayfd",   displayFd.c_str(), "-screen",
                                         "0",        screen.c_str(), "-nolisten",       "tcp",
                                         "-noreset", nullptr};
  std::unique_ptr<XvfbServer> server(new XvfbServer());
  server->pid_ = fork();
  if (server->pid_ < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return nullptr;
  }
  if (server->pid_ == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartGuardMs);
  while (number.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd poller = {fds[0], POLLIN, 0};
    if (left <= 0 || poll(&poller, 1, static_cast<int>(left)) <= 0) break;
    char buffer[32];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error = "Xvfb did not start (scripts/deps installs it as the package xvfb)";
    return nullptr;  // the destructor stops and reaps whatever started
  }
  number.resize(number.find('\n'));
  server->display_ = ":" + number;
  return server;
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
