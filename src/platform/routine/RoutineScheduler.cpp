/*
 * Drives started coroutines through their waits. Start takes over the routine's frame and runs it
 * to its first wait; after that the two resume passes pick the states whose wait is over and
 * resume their leaf. Ending has two steps: Finish destroys the frames, or defers that while the
 * routine runs, and Sweep drops the state once no pass or resume is under way.
 */
#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/GameTime.h"
#include "platform/device/Log.h"

namespace tobbel {
namespace {
RoutineScheduler* currentScheduler = nullptr;
}  // namespace

RoutineScheduler* RoutineScheduler::CurrentOrNull() {
  return currentScheduler;
}

void RoutineScheduler::SetCurrent(RoutineScheduler* scheduler) {
  currentScheduler = scheduler;
}

RoutineScheduler::RoutineScheduler(const GameTime& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() {
  StopEverything();
}

RoutineId RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (!routine.Valid()) return 0;
  auto state = std::make_unique<RoutineState>();
  state->scheduler = this;
  state->owner = &owner;
  state->id = nextId_++;
  state->root = routine.Release();
  // The waits reach the state through the promise, so it must be set before the first resume.
  state->root.promise().state = state.get();
  state->leaf = state->root;
  RoutineState& s = *state;
  states_.push_back(std::move(state));
  // Runs at once up to its first wait, like a direct call.
  Resume(s);
  return s.id;
}

void RoutineScheduler::Resume(RoutineState& state) {
  state.wait = WaitKind::None;
  state.condition = nullptr;
  state.running = true;
  // Keeps a Stop called from inside the routine from sweeping states_ while this state is still in
  // use.
  ++passDepth_;
  state.leaf.resume();
  --passDepth_;
  state.running = false;
  if (state.root.done() || state.stopRequested) state.finished = true;
  if (state.finished) Finish(state);
}

void RoutineScheduler::Finish(RoutineState& state) {
  state.finished = true;
  // A coroutine must be suspended to be destroyed, so Resume does it once control is back.
  if (state.running) {
    state.stopRequested = true;  // destroyed when it next suspends
    return;
  }
  if (state.root) {
    state.root.destroy();  // also destroys the routines it awaits
    state.root = {};
    state.leaf = {};
  }
  state.condition = nullptr;
  state.owner = nullptr;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& s : states_) {
    if (s->id == id && !s->finished) Finish(*s);
  }
  Sweep();
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  for (auto& s : states_) {
    if (s->owner == &owner && !s->finished) Finish(*s);
  }
  Sweep();
}

void RoutineScheduler::StopEverything() {
  for (auto& s : states_)
    Finish(*s);
  Sweep();
}

template <class Ready>
void RoutineScheduler::Pass(Ready ready) {
  const std::uint64_t pass = ++serial_;
  // The count is fixed up front and states are reached by index, since a resumed routine may start
  // others and make states_ grow.
  const size_t count = states_.size();
  ++passDepth_;
  for (size_t i = 0; i < count; ++i) {
    RoutineState& s = *states_[i];
    // A wait begun in pass 8 carries serial 8, so pass 8 leaves it alone and pass 9 is the first
    // that may end it.
    if (s.finished || s.running || s.waitSerial >= pass || !ready(s)) continue;
    Resume(s);
  }
  --passDepth_;
  Sweep();
}

void RoutineScheduler::ResumeTimed() {
  const std::uint64_t frame = time_.FrameCount();
  const double now = time_.Time();
  Pass([&](RoutineState& s) {
    // A wait begun in frame 10 can end in frame 11 at the earliest, even one of zero seconds.
    if (s.waitFrame >= frame) return false;
    switch (s.wait) {
      case WaitKind::Seconds:
        return now >= s.until;
      case WaitKind::NextFrame:
        return true;
      case WaitKind::Until:
        try {
          return !s.condition || s.condition();
        } catch (...) {
          Log::Error("routine condition failed");
          // Destroys the frames at once; returning false then keeps Pass from resuming them.
          Finish(s);
          return false;
        }
      default:
        return false;
    }
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  Pass([](const RoutineState& s) { return s.wait == WaitKind::EndOfFrame; });
}

void RoutineScheduler::Sweep() {
  // Only the outermost caller compacts: an inner call must not move states under a running pass.
  if (passDepth_ > 0) return;
  std::erase_if(states_, [](const std::unique_ptr<RoutineState>& s) {
    return s->finished && !s->running && !s->root;
  });
}

size_t RoutineScheduler::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->finished; }));
}

size_t RoutineScheduler::CountOf(const Behaviour& owner) const {
  return static_cast<size_t>(std::count_if(states_.begin(), states_.end(), [&](const auto& s) {
    return !s->finished && s->owner == &owner;
  }));
}

}  // namespace tobbel
