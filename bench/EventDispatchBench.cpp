/*
 * Measures what one post through EventRegister costs in time and heap allocations: by name, with a
 * ready record, and for a name that no setup here registers. The benchmarks with listeners first
 * build a DispatchSetup, whose constructor fills the shared register and whose destructor takes
 * the same entries out again, so they do not weigh on the next benchmark. The allocation baseline
 * is taken after that setup and read after the loop, which keeps registration out of the figure
 * per post.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/EventData.h"
#include "app/EventRegister.h"
#include "platform/scene/Object.h"

namespace tobbel {
namespace {

class CountingReceiver : public Object {
 public:
  void OnEvent(const EventData& event) {
    ++hits;
    // Makes the payload count as used, so the compiler cannot drop the read from the measured
    // call.
    benchmark::DoNotOptimize(event.Data);
  }
  long hits = 0;
};

constexpr int kListeners = 10;

// Heap allocations per post, beside the time.
class AllocationsPerPost {
 public:
  // Construct this directly before the loop: whatever is allocated between here and Report is
  // charged to the posts.
  AllocationsPerPost() : start_(bench::AllocationCount()) {}
  void Report(benchmark::State& state) const {
    state.counters["allocs/post"] = static_cast<double>(bench::AllocationCount() - start_) /
                                    static_cast<double>(state.iterations());
  }

 private:
  std::uint64_t start_;
};

// Ten receivers on one name (beside a few other names, as in the game).
class DispatchSetup {
 public:
  explicit DispatchSetup(std::string name) : name_(std::move(name)) {
    for (int i = 0; i < kListeners; ++i) {
      // Each receiver has its own heap object, so the address registered below stays the same when
      // the vector grows.
      receivers_.push_back(std::make_unique<CountingReceiver>());
      EventRegister::AddEventListoner(
          name_, Listener::Of(receivers_.back().get(), &CountingReceiver::OnEvent));
    }
    for (int i = 0; i < 20; ++i) {
      others_.push_back(name_ + "_other_" + std::to_string(i));
      EventRegister::AddEventListoner(
          others_.back(), Listener::Of(receivers_.front().get(), &CountingReceiver::OnEvent));
    }
  }
  // Runs before the members are destroyed, so every receiver is still alive while its listeners,
  // rebuilt from the same address and method, are removed.
  ~DispatchSetup() {
    for (auto& r : receivers_) {
      EventRegister::RemoveEventListoner(name_, Listener::Of(r.get(), &CountingReceiver::OnEvent));
    }
    for (auto& o : others_) {
      EventRegister::RemoveEventListoner(
          o, Listener::Of(receivers_.front().get(), &CountingReceiver::OnEvent));
    }
  }
  DispatchSetup(const DispatchSetup&) = delete;
  DispatchSetup& operator=(const DispatchSetup&) = delete;

  [[nodiscard]] const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::vector<std::unique_ptr<CountingReceiver>> receivers_;
  std::vector<std::string> others_;
};

void BM_DispatchByName(benchmark::State& state) {
  // Longer than the short-string buffer, like most of the game's names: the record's name
  // is allocated on every post.
  DispatchSetup setup("RECOGNITION_STATE_CHANGE");
  const AllocationsPerPost allocations;
  for (auto _ : state) {
    EventRegister::Dispatch(setup.Name());
  }
  allocations.Report(state);
  // Items are listener calls, not posts: 1,000 posts count as 10,000 items.
  state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_DispatchByName);

void BM_DispatchByShortName(benchmark::State& state) {
  DispatchSetup setup("ACTION_UP");
  const AllocationsPerPost allocations;
  for (auto _ : state) {
    EventRegister::Dispatch(setup.Name());
  }
  allocations.Report(state);
  state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_DispatchByShortName);

void BM_DispatchRecord(benchmark::State& state) {
  DispatchSetup setup("RECOGNITION_STATE_CHANGE");
  // Built once outside the loop, so the cost of making the record is not in the figure.
  EventData record(setup.Name());
  record.Data = 2;
  const AllocationsPerPost allocations;
  for (auto _ : state) {
    EventRegister::Dispatch(record);
  }
  allocations.Report(state);
  state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_DispatchRecord);

void BM_DispatchUnheard(benchmark::State& state) {
  const AllocationsPerPost allocations;
  for (auto _ : state) {
    EventRegister::Dispatch("ENTER_FRAME_UNHEARD");
  }
  allocations.Report(state);
}
BENCHMARK(BM_DispatchUnheard);

}  // namespace
}  // namespace tobbel
