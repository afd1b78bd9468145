#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/DataGrid.h"
#include "platform/core/ClockSource.h"

namespace tobbel {

// One built level: its parameters drawn from the configuration and its grid of cells. Made anew
// by every level start (BuilderMap::Build); the stage and its views change CurHp, CurHeart,
// StartTime and the monsters' Value in place while the level is played.
//
// The grid has three columns; the cell at row r, column c sits at GridMap[3 * r + c]. Row 0 is
// the lowest platform row (the hero starts on the ground, row -1). The vector is sized once by
// the builder and never resized, so pointers to its cells stay valid as long as the record.
struct DataStage {
  std::string Theme;  // THEME row key
  std::string ID;     // LEVEL row key
  std::int32_t InitHP = 0;
  std::int32_t InitHeart = 0;
  std::array<std::int32_t, 2> OptionCount{};  // fewest and most cells of a question's first row
  std::vector<std::string> OptionType;        // operation types of the level's pool
  std::vector<std::string> OptionType_N;      // operation types the level introduces
  std::int32_t QuesCount = 0;
  std::int32_t StarCount = 0;
  std::string NextId;
  std::array<std::int32_t, 2> RangeValue{};      // smallest and largest additive operand
  std::array<std::int32_t, 2> RangeValue_Mul{};  // smallest and largest multiplicative operand
  float Gap = 0;                                 // column spacing in scene units
  float Platform_W = 0;                          // platform width in scene units
  float Platform_H = 0;                          // row height in scene units
  std::int32_t MaxLevel = 0;                     // rows in use: the boss's row plus one
  std::vector<std::optional<DataGrid>> GridMap;  // 12 * QuesCount entries; empty positions unset
  std::vector<std::int32_t> BossRows;            // rows of the monsters and the boss, ascending
  // While questions are generated: the lowest value the hero can have reached. From the end of
  // the build on: the hero's current value.
  std::int32_t CurHp = 0;
  std::int32_t CurHeart = 0;
  LocalDateTime StartTime;  // the moment the hero could first move

  // The cell at a GridMap index; nullptr outside the grid or where no cell is.
  [[nodiscard]] DataGrid* CellAt(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(GridMap.size())) return nullptr;
    auto& cell = GridMap[static_cast<std::size_t>(index)];
    return cell ? &*cell : nullptr;
  }
  [[nodiscard]] const DataGrid* CellAt(std::int64_t index) const {
    return const_cast<DataStage*>(this)->CellAt(index);
  }
};

}  // namespace tobbel
