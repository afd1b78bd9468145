#pragma once

#include <string_view>

namespace tobbel {

// The usage-log event ids. Each constant's value is its own name, which is what the server
// receives; the macro spells both, so they cannot drift apart.
class LOG_EVENT_ID_FOR_CORE {
 public:
#define TOBBEL_LOG_EVENT_ID(name) static constexpr std::string_view name = #name
  TOBBEL_LOG_EVENT_ID(LOGE_START);
  TOBBEL_LOG_EVENT_ID(LOGE_PREVACY);
  TOBBEL_LOG_EVENT_ID(LOGE_CONNECTED);  // defined, never logged
  TOBBEL_LOG_EVENT_ID(LOGE_CAMERA_PERMISION);
  TOBBEL_LOG_EVENT_ID(LOGE_LOGIN_VIDEO);
  TOBBEL_LOG_EVENT_ID(LOGE_LOGIN);
  TOBBEL_LOG_EVENT_ID(LOGE_GAME_LEVEL_2);
  TOBBEL_LOG_EVENT_ID(LOGE_GAME_START_ROUND);
  TOBBEL_LOG_EVENT_ID(LOGE_GAME_OVER_WIN);
  // Ours: the level is lost (the last heart gone); module the level, info the whole seconds
  // played. A server that does not know it takes it as any other event.
  TOBBEL_LOG_EVENT_ID(LOGE_GAME_OVER_FAIL);
  // Ours: a level in play is left for another one, neither won nor lost (the parents' chooser,
  // starting over); module the level, info the whole seconds played.
  TOBBEL_LOG_EVENT_ID(LOGE_GAME_LEAVE);
  // Ours: what a win did to the level map, which the win's own stars do not tell (the map keeps
  // a level's stars from win to win, up to what the level asks). Module the map's level, info
  // added_lit_asked: the stars this win lit, the level's lit stars after it, the stars it asks.
  TOBBEL_LOG_EVENT_ID(LOGE_MAP_STARS);
  TOBBEL_LOG_EVENT_ID(LOGE_GAME_OVER_ALL);
  TOBBEL_LOG_EVENT_ID(LOGE_RESTART);
  TOBBEL_LOG_EVENT_ID(LOGE_START_BTN);
  TOBBEL_LOG_EVENT_ID(LOGE_ACTION);
  TOBBEL_LOG_EVENT_ID(LOGE_EXCEPTION);
#undef TOBBEL_LOG_EVENT_ID
};

}  // namespace tobbel
