/*
 * Moves control between nested coroutines and records what a suspended one waits for. Awaiting a
 * routine makes it the leaf and runs it; when it ends, its parent becomes the leaf and goes on.
 * One RoutineState serves the whole chain, so the scheduler needs only the leaf to resume it.
 */
#include "platform/routine/Routine.h"

#include <exception>
#include <string>

#include "platform/core/GameTime.h"
#include "platform/device/Log.h"
#include "platform/routine/RoutineScheduler.h"

namespace tobbel {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
  promise_type& child = handle_.promise();
  child.state = awaiting.promise().state;
  child.parent = awaiting;
  child.state->leaf = handle_;
  return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // A failed routine ends its whole chain: the awaiting routines do not go on.
  if (p.parent && p.state != nullptr && !p.state->finished) {
    p.state->leaf = p.parent;
    return p.parent;
  }
  // Nothing is left to go on with, so control returns to whoever called resume().
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("routine failed: " + what);
  // Set before the final suspend, which reads it to keep the parent from being resumed.
  if (state != nullptr) state->finished = true;
}

namespace detail {

void BeginWait(RoutineState& state, Routine::Handle leaf, WaitKind kind, double seconds,
               std::function<bool()> condition) {
  const GameTime& time = state.scheduler->Time();
  state.leaf = leaf;
  state.wait = kind;
  state.until = time.Time() + seconds;
  state.waitFrame = time.FrameCount();
  // Lets Pass skip a wait begun during the pass now running.
  state.waitSerial = state.scheduler->PassSerial();
  state.condition = std::move(condition);
}

}  // namespace detail
}  // namespace tobbel
