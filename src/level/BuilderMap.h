#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataManager.h"
#include "app/DataPlayer.h"
#include "level/DataStage.h"

namespace tobbel {

// Builds a level record from the configuration: the LEVEL row's counts drawn, the theme's
// spacing read, and the questions laid out in the three-column grid with their operands drawn.
// The same key gives a different level at every build, since the shared generator moves on.
//
// Holds nothing between builds but the tables it reads. The game's builder (Instance) reads the
// game's tables, looked up at every call so that it never keeps a stale reference; tools and
// tests make their own builder over other tables, which is why the constructor is public.
class BuilderMap {
 public:
  // The level every unknown key falls back to.
  static constexpr std::string_view kFirstLevel = DataPlayer::kFirstLevel;

  [[nodiscard]] static BuilderMap& Instance();

  // Reads these tables, which must outlive the builder.
  explicit BuilderMap(const DataManager& config) : config_(&config) {}

  // Gives a newly made record of the level `key` through `stage` and returns true; never false.
  // An unknown key is logged as an error and level "000001" is built instead. Missing columns
  // read as empty text and numbers that do not parse as 0: the config checker is the place
  // where such faults are reported, the builder only has to survive them.
  bool Build(std::string_view key, std::shared_ptr<DataStage>& stage) const;

  // A count: one number as it is, "a-b" drawn from a to b with b included.
  [[nodiscard]] static std::int32_t RandomCount(std::string_view info);
  // A range: "a-b" as (a, b), one number n as (n, n).
  [[nodiscard]] static std::array<std::int32_t, 2> SplitRange(std::string_view info);

  // Lays out the questions of a stage whose parameters are filled: GridMap, BossRows, MaxLevel;
  // leaves CurHp at the lowest value reachable (Build resets it).
  void BuildQues(DataStage& stage) const;

  // Draws a question row's operation type: an introduced one first (it moves into the pool),
  // else one from the pool, which keeps it. Types refused because they are combined while
  // `allowCombine` is off are set aside and always go back to the end of their list. "1" with
  // the debug line "Random Operation Error" when nothing can be taken.
  std::string RandomOpeType(std::vector<std::string>& newTypes, std::vector<std::string>& pool,
                            bool allowCombine) const;

  // OPERATION IS_COMBINE of the type is exactly "1".
  [[nodiscard]] bool IsCombine(std::string_view type) const;

 private:
  friend class Singletons;
  BuilderMap() = default;
  [[nodiscard]] const DataManager& Config() const;

  const DataManager* config_ = nullptr;  // null: the game's tables
};

}  // namespace tobbel
