#pragma once

#include <cstdint>
#include <string>

#include "level/TYPE_GRID.h"

namespace tobbel {

// One cell of a level's grid. Monsters and the boss are cells too: their Ope is empty and their
// Value is the strength set during play.
struct DataGrid {
  std::string Ope;         // "+", "-", "*" or "/"; empty for monsters and the boss
  bool IsCanMove = true;   // false for both cells of a combined pair; no movement rule reads it
  std::int32_t Value = 0;  // the operand, or a monster's strength
  std::int32_t Row = 0;
  std::int32_t Col = 0;                // 0..2, left to right
  std::string SName = "ViewPlatform";  // view class that shows the cell
  TYPE_GRID Type = TYPE_GRID::PLATFORM;
};

}  // namespace tobbel
