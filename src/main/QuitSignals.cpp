#include "main/QuitSignals.h"

#include <pthread.h>

#include <ctime>

namespace tobbel {

QuitSignals::QuitSignals() {
  sigemptyset(&quit_);
  sigaddset(&quit_, SIGINT);
  sigaddset(&quit_, SIGTERM);
  // The terminal closed or the session ended: a quit like any other, never a death mid-save.
  sigaddset(&quit_, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &quit_, &previous_);
}

QuitSignals::~QuitSignals() {
  if (which_ == 0) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool QuitSignals::Poll() {
  if (which_ != 0) return true;
  const timespec now{0, 0};
  const int taken = sigtimedwait(&quit_, nullptr, &now);
  if (taken <= 0) return false;
  which_ = taken;
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  return true;
}

}  // namespace tobbel
