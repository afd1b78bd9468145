/*
 * Builds every configured level repeatedly from computed seeds and folds each result into one
 * record per level. Each round seeds the generator, builds a stage and lets ReachableValues find
 * the hero's range. A log sink installed for the whole run counts fallback lines, and the change
 * in that count tells whether a build caused any.
 */
#include "LevelSweep.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "app/NAME_CONFIG.h"
#include "level/BuilderMap.h"
#include "level/BuilderOperation.h"
#include "level/ReachableValues.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"

namespace tobbel {
namespace {

// Counts the generator's fallback lines while a build runs and keeps the log quiet.
struct FallbackCounter {
  int lines = 0;

  // The sink gets this as its context pointer, so the object must stay at its address until the
  // destructor takes the sink away.
  FallbackCounter() {
    Log::SetEchoToStderr(false);
    Log::SetSink(
        [](void* self, bool, std::string_view line) {
          if (line.starts_with("Random Operation")) ++static_cast<FallbackCounter*>(self)->lines;
        },
        this);
  }
  ~FallbackCounter() {
    Log::SetSink(nullptr, nullptr);
    Log::SetEchoToStderr(true);
  }
  // A copy's destructor would remove the sink while the first object still counts.
  FallbackCounter(const FallbackCounter&) = delete;
  FallbackCounter& operator=(const FallbackCounter&) = delete;
};

}  // namespace

void LevelSweep::SeedBuild(std::uint32_t seed) {
  // A different start for the shared generator than the first row's reseed gives, so the
  // level's counts and its first row do not draw the same numbers.
  Random::Shared().InitState(seed ^ 0x5BD1E995U);
  BuilderOperation::randomseed = seed;
}

std::vector<LevelSweep::Level> LevelSweep::Run(const DataManager& config, int buildsPerLevel) {
  std::vector<Level> levels;
  const auto form = config.Data().find(NAME_CONFIG::LEVEL);
  // A configuration without a level form gives an empty list, not an error.
  if (form == config.Data().end()) return levels;

  const BuilderMap builder(config);
  FallbackCounter fallbacks;
  std::uint32_t build = 0;
  for (const auto& [key, row] : form->second) {
    Level level;
    level.key = key;
    // Started at the opposite extremes so the first build replaces them; with zero builds they
    // would stay as they are.
    level.lowest = std::numeric_limits<std::int32_t>::max();
    level.highest = std::numeric_limits<std::int32_t>::min();
    level.fewestQuestions = std::numeric_limits<std::int32_t>::max();
    // build runs on across levels, so no two levels share seeds: with 1,000 builds each, the
    // second level starts at seed 1000001.
    for (int i = 0; i < buildsPerLevel; ++i, ++build) {
      const std::uint32_t seed = build * kSeedStride + 1;
      SeedBuild(seed);
      const int linesBefore = fallbacks.lines;
      std::shared_ptr<DataStage> stage;
      builder.Build(key, stage);
      const ReachableValues reach(*stage);
      level.theme = stage->Theme;
      level.lowest = std::min(level.lowest, reach.Lowest());
      level.highest = std::max(level.highest, reach.Highest());
      level.fewestQuestions = std::min(level.fewestQuestions, stage->QuesCount);
      level.mostQuestions = std::max(level.mostQuestions, stage->QuesCount);
      level.mostRows = std::max(level.mostRows, stage->MaxLevel);
      if (reach.Lowest() < kLowestSensible || reach.Highest() > kHighestSensible) {
        // Must be tested before the count goes up, since zero is what marks the first leaving
        // build.
        if (level.leavingBuilds == 0) level.firstLeavingSeed = seed;
        ++level.leavingBuilds;
      }
      // Compares instead of adding, so a build that logs five lines still counts once.
      if (fallbacks.lines != linesBefore) ++level.generatorFallbacks;
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

}  // namespace tobbel
