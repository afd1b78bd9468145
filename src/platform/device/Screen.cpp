/*
 * Keeps the sleep timeout and the full-screen flag in one function-local static and passes changes
 * on to the hooks that are set. The setters store first, so the kept value is already new when a
 * hook runs.
 */
#include "platform/device/Screen.h"

namespace tobbel {
namespace {

struct ScreenState {
  int sleepTimeout = 0;  // 0: the system's own setting
  std::function<void(int)> hook;
  bool fullscreen = false;
  std::function<void(bool)> fullscreenHook;
  std::function<bool()> fullscreenQuery;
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
  // Installing does not replay the setting: a timeout set earlier reaches the hook only at the
  // next SetSleepTimeout.
  State().hook = std::move(hook);
}

void Screen::SetFullscreen(bool fullscreen) {
  State().fullscreen = fullscreen;
  if (State().fullscreenHook) State().fullscreenHook(fullscreen);
}

bool Screen::Fullscreen() {
  if (State().fullscreenQuery) return State().fullscreenQuery();
  return State().fullscreen;
}

void Screen::SetFullscreenQuery(std::function<bool()> query) {
  State().fullscreenQuery = std::move(query);
}

void Screen::SetFullscreenHook(std::function<void(bool)> hook) {
  State().fullscreenHook = std::move(hook);
}

void Screen::NoteFullscreen(bool fullscreen) {
  // Stores without calling the hook, so reporting a change does not apply it again.
  State().fullscreen = fullscreen;
}

}  // namespace tobbel
