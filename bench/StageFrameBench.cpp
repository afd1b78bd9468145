// One headless frame of a running level: the largest level of the shipped set with all its cells
// and numbers shown, its creatures wandering, the hero stepping to and fro and the follow camera
// gliding after it. Goal: under 50 microseconds of game logic per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/DataManager.h"
#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/MoveHub.h"
#include "app/NAME_CONFIG.h"
#include "flow/Launcher.h"
#include "level/BuilderMap.h"
#include "level/BuilderOperation.h"
#include "main/GameComponents.h"
#include "main/GameServices.h"
#include "platform/core/ManualClock.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/frame/Engine.h"
#include "platform/frame/EngineComponents.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "stage/StageComponents.h"
#include "stage/StageManager.h"

namespace tobbel {
namespace {

// The shipped tree, as the build knows it.
std::filesystem::path ResourceRoot() {
  return TOBBEL_RESOURCES_DIR;
}

std::size_t CellCount(const DataStage& stage) {
  std::size_t n = 0;
  for (const auto& cell : stage.GridMap)
    n += cell.has_value() ? 1 : 0;
  return n;
}

struct RunningLevel {
  ManualClock clock;
  Engine engine{clock};
  std::shared_ptr<DataStage> level;
  int frame = 0;

  RunningLevel() {
    Log::SetEchoToStderr(false);
    Log::SetSink([](void*, bool, std::string_view) {}, nullptr);
    ResourceLoader::Shared().SetRoot(ResourceRoot());
    ComponentRegistry& registry = ComponentRegistry::Shared();
    RegisterEngineComponents(registry);
    GameComponents::Register(registry);
    StageComponents::Register(registry, &GameServices::App);
    engine.GetScene()
        .Add(std::make_unique<Node>("Launcher"))
        ->AddComponent<Launcher>()
        ->Use({GameServices::App(), nullptr, Service<GameManager>(&GameServices::Game)});
    engine.GetScene().Add(std::make_unique<Node>("Main Camera"));
    Frame();

    // The level of the shipped set with the most cells, on a fixed draw sequence.
    const BuilderMap builder(DataManager::Instance());
    for (const auto& [key, row] : DataManager::Instance().GetForm(NAME_CONFIG::LEVEL)) {
      BuilderOperation::randomseed = 1;
      Random::Shared().InitState(2);
      std::shared_ptr<DataStage> built;
      builder.Build(key, built);
      if (level == nullptr || CellCount(*built) > CellCount(*level)) level = built;
    }
    StageManager::Instance().Start(level, GameServices::App());
    // Through the opening flight and the row-by-row reveal of every number.
    for (int i = 0; i < 60 * 6 + 30 * level->MaxLevel + 60; ++i)
      Frame();
  }
  ~RunningLevel() {
    Log::SetSink(nullptr, nullptr);
    Log::SetEchoToStderr(true);
  }

  void Frame() {
    // The hero steps along the ground, one step every 40 frames (a step takes 30).
    if (StageManager::Instance().CanMove() && ++frame % 40 == 0) {
      MoveHub::Shared().Push(StageManager::Instance().Side() < 0 ? Move::Right : Move::Left,
                             MoveSource::Keys);
    }
    clock.Advance(1.0 / 60.0);
    engine.Step();
  }
};

void BM_StageFrame(benchmark::State& state) {
  RunningLevel run;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state)
    run.Frame();
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["cells"] = static_cast<double>(CellCount(*run.level));
  state.counters["tweens"] = static_cast<double>(run.engine.Tweens().ActiveCount());
  state.counters["routines"] = static_cast<double>(run.engine.Routines().RunningCount());
  state.SetLabel("level " + run.level->ID);
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tobbel
