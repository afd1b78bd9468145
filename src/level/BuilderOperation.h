#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataManager.h"
#include "level/DataStage.h"

namespace tobbel {

// Fills one row of a question's option cells: draws each cell's operator from the row type's
// OPERATION lists and its operand from the level's ranges, and lowers the stage's CurHp to the
// lowest value the hero can hold after the row.
//
// Every draw goes through the shared generator, which the rows reseed from `randomseed`: a
// single row once before its first draw, a combined row once per pair after the pair's operator
// draw. The draws and their order are the level's contract; changing them changes every level
// built from a given counter.
class BuilderOperation {
 public:
  // The reseeding counter: 0 at start, never reset, one up per reseed.
  static inline std::uint32_t randomseed = 0;

  // The operation types the generator knows; the config checker judges the tables by them.
  static constexpr std::array<std::string_view, 7> kSingleTypes = {"1",  "2",  "6", "10",
                                                                   "11", "14", "15"};
  static constexpr std::array<std::string_view, 4> kCombinedTypes = {"3", "9", "12", "16"};
  // Every combined type takes its operator pairs from this row.
  static constexpr std::string_view kCombinedOperatorsRow = "9";

  // Reads the operator lists from these tables, which must outlive the object.
  explicit BuilderOperation(const DataManager& config) : config_(config) {}

  // Fills the `optionCount` cells from `curGridIndex` on (for a combined type also the partners
  // three indices above them). The single types "1", "2", "6", "10", "11", "14", "15" and the
  // combined "3", "9", "12", "16" are known; any other key fills nothing.
  void RandomOpe(std::string_view opeType, std::int32_t optionCount, DataStage& stage,
                 std::int32_t curGridIndex) const;

  // One operator per cell; "6" and "15" keep their additive operands below CurHp.
  void RandomForSinge(DataStage& stage, std::int32_t firstIndex, std::int32_t count,
                      std::string_view type) const;
  // One operator pair per stacked pair of cells, from the lists of OPERATION "9" whatever the
  // row's own type; "+|+", "-|+" and "+|-" pairs together add the pair's drawn target.
  void RandomForCombine(DataStage& stage, std::int32_t firstIndex, std::int32_t count) const;

  // The introduced operators first, each once and in random order (a drawn one joins the pool),
  // then the pool with repetition; "+" with the debug line "Random Operation One Error" when
  // both lists are empty.
  static std::string RandomOpeType(std::vector<std::string>& newOps,
                                   std::vector<std::string>& pool);

 private:
  struct OperatorLists {
    std::vector<std::string> newOps;
    std::vector<std::string> pool;
  };
  [[nodiscard]] OperatorLists Operators(std::string_view type) const;

  const DataManager& config_;
};

}  // namespace tobbel
