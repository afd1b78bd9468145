#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace tobbel {

class Behaviour;
class RoutineScheduler;
struct RoutineState;

using RoutineId = std::uint32_t;

// A timed routine of a behaviour, written as a C++ coroutine:
//
//   Routine Fight() {
//     co_await WaitForSeconds(0.73F);
//     co_await WaitForEndOfFrame();
//     co_await SubStep();  // another Routine, run to its end inside this one
//   }
//   StartRoutine(Fight());
//
// A Routine that is never started is destroyed with its object and never runs.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;  // shared by a routine and the routines it awaits
    std::coroutine_handle<promise_type> parent;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    // Logs the error and ends the whole routine (the awaiting ones included).
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  [[nodiscard]] bool Valid() const { return static_cast<bool>(handle_); }
  [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it inside the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// What a suspended routine waits for.
enum class WaitKind : std::uint8_t { None, Seconds, NextFrame, EndOfFrame, Until };

// Bookkeeping of one started routine; owned by the scheduler.
struct RoutineState {
  RoutineScheduler* scheduler = nullptr;
  Behaviour* owner = nullptr;
  RoutineId id = 0;
  Routine::Handle root;
  Routine::Handle leaf;  // the innermost routine, the one to resume
  WaitKind wait = WaitKind::None;
  double until = 0.0;               // game time for Seconds
  std::uint64_t waitFrame = 0;      // frame in which the wait began
  std::uint64_t waitSerial = 0;     // resume pass in which the wait began
  std::function<bool()> condition;  // for Until
  bool running = false;
  bool finished = false;  // ended, failed or stopped; removed at the next sweep
  bool stopRequested = false;
};

namespace detail {
void BeginWait(RoutineState& state, Routine::Handle leaf, WaitKind kind, double seconds,
               std::function<bool()> condition);
}  // namespace detail

struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(*h.promise().state, h, WaitKind::Seconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

// Resumes in the frame after the wait began.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(*h.promise().state, h, WaitKind::NextFrame, 0.0, {});
  }
  void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after LateUpdate and rendering.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(*h.promise().state, h, WaitKind::EndOfFrame, 0.0, {});
  }
  void await_resume() const noexcept {}
};

// Checked once per frame, from the frame after the wait began.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::BeginWait(*h.promise().state, h, WaitKind::Until, 0.0, std::move(condition));
  }
  void await_resume() const noexcept {}
};

}  // namespace tobbel
