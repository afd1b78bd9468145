// Building each shipped level: the work done at every level start. Goal: under 20 microseconds
// a level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "app/DataManager.h"
#include "app/NAME_CONFIG.h"
#include "level/BuilderMap.h"
#include "level/BuilderOperation.h"
#include "platform/device/Random.h"

namespace tobbel {
namespace {

// The shipped configuration, as the build knows where it lives.
const DataManager& Shipped() {
  static const DataManager config = [] {
    const auto file = std::filesystem::path(TOBBEL_RESOURCES_DIR) / "Data/Config.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return DataManager(DataManager::Parse(text.str()).value_or(DicData{}));
  }();
  return config;
}

void BuildLevel(benchmark::State& state, const std::string& key) {
  const BuilderMap builder(Shipped());
  Random::Shared().InitState(1);
  BuilderOperation::randomseed = 1;
  std::shared_ptr<DataStage> stage;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    builder.Build(key, stage);
    benchmark::DoNotOptimize(stage.get());
  }
  state.counters["allocs"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

// One benchmark per shipped level, named after its key.
const bool registered = [] {
  const auto levels = Shipped().Data().find(NAME_CONFIG::LEVEL);
  if (levels == Shipped().Data().end()) return false;
  for (const auto& [key, row] : levels->second) {
    benchmark::RegisterBenchmark(("LevelBuild/" + key).c_str(), BuildLevel, key);
  }
  return true;
}();

}  // namespace
}  // namespace tobbel
