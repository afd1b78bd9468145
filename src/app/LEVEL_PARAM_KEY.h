#pragma once

#include <string_view>

namespace tobbel {

// The columns of a LEVEL row. Each constant's value is its own name.
class LEVEL_PARAM_KEY {
 public:
#define TOBBEL_LEVEL_KEY(name) static constexpr std::string_view name = #name
  TOBBEL_LEVEL_KEY(NAME);              // text: label of the level's point on the level map
  TOBBEL_LEVEL_KEY(THEME);             // THEME row key
  TOBBEL_LEVEL_KEY(PLAYER_DEFAULT);    // count: the hero's starting value
  TOBBEL_LEVEL_KEY(HEART_COUNT);       // count: hearts at the start
  TOBBEL_LEVEL_KEY(OPTIONS_COUNT);     // range within 1..3: option cells of a question's first row
  TOBBEL_LEVEL_KEY(OPERATION_TYPE);    // key list of OPERATION rows: the type pool
  TOBBEL_LEVEL_KEY(OPERATION_TYPE_N);  // key list of OPERATION rows: types the level introduces
  TOBBEL_LEVEL_KEY(QUES_COUNT);        // count: questions, the last one the boss
  TOBBEL_LEVEL_KEY(STAR_POINT);        // whole number: index of the level's point on the map
  TOBBEL_LEVEL_KEY(STAR_COUNT);        // whole number: stars needed to finish the level
  TOBBEL_LEVEL_KEY(NEXT_LEVEL);        // LEVEL row key, or "0" after the last level
  TOBBEL_LEVEL_KEY(RANGE);             // range: additive operands and combined targets
  TOBBEL_LEVEL_KEY(RANGE_M);           // range from 1: multiplicative operands
#undef TOBBEL_LEVEL_KEY
};

}  // namespace tobbel
