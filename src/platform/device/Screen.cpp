#include "platform/device/Screen.h"

namespace tobbel {
namespace {

struct ScreenState {
  int sleepTimeout = 0;  // 0: the system's own setting
  std::function<void(int)> hook;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

void Screen::SetSleepTimeout(int timeout) {
  State().sleepTimeout = timeout;
  if (State().hook) State().hook(timeout);
}

int Screen::SleepTimeout() {
  return State().sleepTimeout;
}

void Screen::SetSleepHook(std::function<void(int)> hook) {
  State().hook = std::move(hook);
}

}  // namespace tobbel
