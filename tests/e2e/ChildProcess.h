#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace tobbel::test {

// A program started as a child with stdin on /dev/null and its stdout and stderr captured.
// Every wait has a limit after which the child is killed, so a hang fails a test instead of
// blocking it; the limits are guards, never the thing tested.
class ChildProcess {
 public:
  struct Result {
    int exitCode = -1;  // -1 when it ended by a signal
    int signal = 0;     // the signal that ended it, 0 for a normal exit
    bool killedByGuard = false;
    std::string out;
    std::string err;
  };

  static constexpr std::chrono::seconds kGuard{30};

  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Runs the program to its end.
  [[nodiscard]] static Result Run(const std::string& program, const std::vector<std::string>& args,
                                  std::chrono::seconds guard = kGuard);

  // Reads the child's output until stderr holds the text; false when the child ends or the
  // guard passes first.
  bool WaitForStderr(std::string_view text, std::chrono::seconds guard = kGuard);
  // The child's stderr read so far (by the waits).
  [[nodiscard]] const std::string& ErrSoFar() const { return result_.err; }
  void Signal(int signal);
  // The child's process id, for a look at /proc while it runs.
  [[nodiscard]] pid_t Pid() const { return pid_; }
  // Waits for the end, killing the child once the guard has passed.
  Result Wait(std::chrono::seconds guard = kGuard);

 private:
  // Reads what is there, waiting until the deadline at most; false once both pipes are closed.
  bool Pump(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  Result result_;
};

}  // namespace tobbel::test
