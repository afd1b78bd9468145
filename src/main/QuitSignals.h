#pragma once

#include <csignal>

namespace tobbel {

// SIGINT, SIGTERM and SIGHUP as a request to quit: the frame loop ends after the current frame, the
// scene is torn down and the log closed, as on any other quit.
//
// While an instance lives the three signals are blocked and taken by Poll at frame boundaries,
// so nothing runs inside a signal handler and no signal can be lost between a handler and the
// loop. Make it before any thread starts: threads inherit the blocked mask, so a signal aimed
// at the process waits for Poll instead of ending it. Once one has been taken they are
// unblocked again, so a second Ctrl-C ends a shutdown that hangs.
class QuitSignals {
 public:
  QuitSignals();
  // Restores the signal mask found at construction.
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Takes a waiting quit signal without waiting; true once one has arrived.
  bool Poll();
  // The signal taken, 0 for none.
  [[nodiscard]] int Which() const { return which_; }

 private:
  sigset_t quit_;
  sigset_t previous_;
  int which_ = 0;
};

}  // namespace tobbel
