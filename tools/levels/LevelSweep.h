#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/DataManager.h"

namespace tobbel {

// Builds every level of a configuration many times and records what the hero's value can do:
// the lowest and highest value any path reaches, and the builds that leave the range a child
// should see (below 0 or above 999). Such a build is a content fault, not a crash: the
// generator draws operands without regard to where a long run of them leads.
//
// Every build starts from its own seed, spaced far enough apart that the reseeds inside one
// build never reach the next build's seed; `tobbel-levels show KEY --seed N` rebuilds it.
class LevelSweep {
 public:
  static constexpr std::int32_t kLowestSensible = 0;
  static constexpr std::int32_t kHighestSensible = 999;
  // Reseeds of one build stay below this.
  static constexpr std::uint32_t kSeedStride = 1000;

  struct Level {
    std::string key;
    std::string theme;
    std::int32_t lowest = 0;  // over every landing of every build
    std::int32_t highest = 0;
    std::int32_t fewestQuestions = 0;
    std::int32_t mostQuestions = 0;
    std::int32_t mostRows = 0;
    int leavingBuilds = 0;               // builds with a value outside the sensible range
    std::uint32_t firstLeavingSeed = 0;  // seed of the first of them
    int generatorFallbacks = 0;          // builds that logged "Random Operation ..." lines
  };

  // Seeds both halves of the generator for one build: the shared generator (which the build's
  // first draws use) and the reseeding counter (which every row after them follows from).
  static void SeedBuild(std::uint32_t seed);

  // Levels in key order.
  [[nodiscard]] static std::vector<Level> Run(const DataManager& config, int buildsPerLevel);
};

}  // namespace tobbel
