#pragma once

#include <string_view>

namespace tobbel {

// The columns of a THEME row. Each constant's value is its own name.
class THEME_PARAM_KEY {
 public:
#define TOBBEL_THEME_KEY(name) static constexpr std::string_view name = #name
  TOBBEL_THEME_KEY(BACKGROUND);   // name under "Background/" + theme + "/"
  TOBBEL_THEME_KEY(PLATFORM);     // name under "Room/": an ordinary platform
  TOBBEL_THEME_KEY(COMBINE);      // name under "Room/": lower cell of a combined pair
  TOBBEL_THEME_KEY(COMBINE_SUB);  // name under "Room/": upper cell of a combined pair
  TOBBEL_THEME_KEY(MONSTER);      // name list: one drawn per monster
  TOBBEL_THEME_KEY(BOSS);         // name: the boss
  TOBBEL_THEME_KEY(GRID_W);       // decimal: platform width in scene units
  TOBBEL_THEME_KEY(GRID_H);       // decimal: row height in scene units
  TOBBEL_THEME_KEY(GAP);          // decimal: distance between two columns in scene units
#undef TOBBEL_THEME_KEY
};

}  // namespace tobbel
