#pragma once

#include <cstdint>

namespace tobbel {

// The kind of a grid cell. The values are fixed: they are stored as whole numbers.
enum class TYPE_GRID : std::int32_t {
  PLATFORM = 0,              // an ordinary platform: its operation applies on landing
  PLATFORM_COMBINE = 1,      // lower cell of a combined pair; its partner is three indices above
  PLATFORM_COMBINE_SUB = 2,  // upper cell of a combined pair
  MONSTER = 3,               // a monster, always in the middle column
  BOSS = 4,                  // the last monster of the level
};

}  // namespace tobbel
