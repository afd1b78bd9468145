/*
 * Starts a program with its output on two pipes, collects what it writes and reports how it ended.
 * The constructor spawns the child; from then on Pump is the one place that reads, and both waits
 * call it in a loop and share the text gathered in result_. The end of the output is taken from
 * the pipes closing, after which Wait reaps the child and clears pid_. A child that was never
 * waited for is killed and reaped by the destructor.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

// POSIX leaves this declaration to the program; the child gets the parent's environment through
// it.
extern char** environ;

namespace tobbel::test {
namespace {

// -1 marks an end that was never opened, so this also works when the first or the second pipe2
// call has failed.
void ClosePair(int fds[2]) {
  for (int i = 0; i < 2; ++i) {
    if (fds[i] >= 0) close(fds[i]);
    fds[i] = -1;
  }
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // O_CLOEXEC keeps these descriptors out of the started program; the copies that dup2 makes on 1
  // and 2 don't carry the flag and stay open there.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ClosePair(out);
    ClosePair(err);
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);

  // The child starts with default signal handling and nothing blocked, whatever this process
  // has set up, so the signals a test sends mean what they mean to the program.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without these flags posix_spawn ignores the mask and the set of default signals given above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // posix_spawn returns the error number and doesn't report it through errno.
  const int failed =
      posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must give up its write ends, or the pipes would never report their end after the
  // child has gone.
  close(out[1]);
  close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  // A constructor that throws gets no destructor call, so the read ends are closed here.
  if (failed != 0) {
    close(outFd_);
    close(errFd_);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

ChildProcess::Result ChildProcess::Run(const std::string& program,
                                       const std::vector<std::string>& args,
                                       std::chrono::seconds guard) {
  ChildProcess child(program, args);
  return child.Wait(guard);
}

bool ChildProcess::Pump(std::chrono::steady_clock::time_point deadline) {
  // poll skips negative descriptors, so one closed pipe doesn't disturb the wait on the other.
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  if (outFd_ < 0 && errFd_ < 0) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // Once the deadline has passed the wait is 0, and the call still collects what is already there.
  const int ready = poll(fds, 2, static_cast<int>(std::max<long long>(0, left.count())));
  if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
  int* const ownFds[2] = {&outFd_, &errFd_};
  std::string* const sinks[2] = {&result_.out, &result_.err};
  for (int i = 0; i < 2; ++i) {
    // Any event leads to a read, a hang-up too: what is left in the pipe comes first, and a read
    // of 0 then closes it.
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      sinks[i]->append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close(*ownFds[i]);
      *ownFds[i] = -1;
    }
  }
  return outFd_ >= 0 || errFd_ >= 0;
}

bool ChildProcess::WaitForStderr(std::string_view text, std::chrono::seconds guard) {
  const auto deadline = std::chrono::steady_clock::now() + guard;
  // The whole text is searched each time, so a match split across two reads is still found.
  while (result_.err.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline || !Pump(deadline)) return false;
  }
  return true;
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

ChildProcess::Result ChildProcess::Wait(std::chrono::seconds guard) {
  auto deadline = std::chrono::steady_clock::now() + guard;
  // The pipes close when the child ends.
  while (Pump(deadline)) {
    const auto now = std::chrono::steady_clock::now();
    if (now < deadline) continue;
    if (result_.killedByGuard) break;  // something else holds the pipes open
    kill(pid_, SIGKILL);
    result_.killedByGuard = true;
    // After the kill the pipes get five more seconds to deliver the remaining output and close.
    deadline = now + std::chrono::seconds(5);
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the id may be given to another process, so Signal and the destructor must no
  // longer use it.
  pid_ = -1;
  if (WIFEXITED(status)) {
    result_.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result_.signal = WTERMSIG(status);
  }
  return result_;
}

}  // namespace tobbel::test
