// One headless frame of a busy scene, and the tween system on its own.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/ManualClock.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Behaviour.h"

namespace tobbel {
namespace {

// A behaviour with a little work in Update, as a typical scene behaviour has.
class Drifter : public Behaviour {
 public:
  void Update() override {
    Node& n = GetNode();
    Vector3 p = n.LocalPosition();
    p.z = static_cast<float>(++ticks_ & 7);
    n.SetLocalPosition(p);
  }
  Routine Loop() {
    for (;;) {
      co_await WaitForSeconds(0.05);
      ++ticks_;
    }
  }

 private:
  unsigned ticks_ = 0;
};

// 1,000 nodes (50 groups of 20), each with a behaviour; 500 of them run a routine and 500 a
// tween long enough never to end during the run.
struct BusyScene {
  ManualClock clock;
  Engine engine{clock};

  BusyScene() {
    for (int g = 0; g < 50; ++g) {
      Node* group = engine.GetScene().Add(std::make_unique<Node>("group"));
      for (int i = 0; i < 20; ++i) {
        Node* n = group->CreateChild("n");
        auto* d = n->AddComponent<Drifter>();
        const int index = g * 20 + i;
        if (index % 2 == 0) {
          d->StartRoutine(d->Loop());
        } else {
          engine.Tweens().LocalMove(n, {100, 100, 0}, 1e6F).SetEase(Ease::InOutQuart);
        }
      }
    }
    Frame();  // Start calls happen once, outside the measured loop
  }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine.Step();
  }
};

void BM_HeadlessFrame(benchmark::State& state) {
  BusyScene scene;
  for (int i = 0; i < 120; ++i)
    scene.Frame();  // let every vector reach its size
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state)
    scene.Frame();
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["tweens"] = static_cast<double>(scene.engine.Tweens().ActiveCount());
  state.counters["routines"] = static_cast<double>(scene.engine.Routines().RunningCount());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_Advance500Tweens(benchmark::State& state) {
  ManualClock clock;
  Engine engine(clock);
  Node* root = engine.GetScene().Add(std::make_unique<Node>("root"));
  for (int i = 0; i < 500; ++i) {
    Node* n = root->CreateChild("n");
    switch (i % 4) {
      case 0:
        engine.Tweens().LocalMove(n, {5, 5, 0}, 1e6F);
        break;
      case 1:
        engine.Tweens().Scale(n, {2, 2, 1}, 1e6F);
        break;
      case 2:
        engine.Tweens().MoveY(n, 3.0F, 1e6F);
        break;
      default:
        engine.Tweens().ShakePosition(n, 1e6F, 0.5F);
        break;
    }
  }
  engine.Tweens().Advance(1.0F / 60.0F);
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state)
    engine.Tweens().Advance(1.0F / 60.0F);
  state.counters["allocs/advance"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Advance500Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tobbel
