#pragma once

#include <string_view>

namespace tobbel {

// Every event name of the game. Each constant's value is its own name, spelt by the macro so the
// two cannot drift apart. Names are compared exactly, case included.
class ENUM_EVENT {
 public:
#define TOBBEL_EVENT_NAME(name) static constexpr std::string_view name = #name
  // The names of the moves (which themselves go through MoveHub), for the usage log: read through
  // MoveEvents only.
  TOBBEL_EVENT_NAME(ACTION_LEFT);
  TOBBEL_EVENT_NAME(ACTION_RIGHT);
  TOBBEL_EVENT_NAME(ACTION_UP);
  TOBBEL_EVENT_NAME(ACTION_DOWN);
  // The debug panel posts this without a payload, while its listener (the action test scene)
  // reads an area index: that listener must take a missing payload as "no area".
  TOBBEL_EVENT_NAME(ACTION_AREA);

  // The progress could not be saved for want of room on the disk.
  TOBBEL_EVENT_NAME(PROGRESS_DISK_FULL);

  TOBBEL_EVENT_NAME(VIEW_INFO_SHOW);
  TOBBEL_EVENT_NAME(VIEW_INFO_CLOSE);
  TOBBEL_EVENT_NAME(GAME_START_GO);
  TOBBEL_EVENT_NAME(GAME_OVER_FAIL);
  TOBBEL_EVENT_NAME(GAME_OVER_WIN);  // payload: stars earned, 1 to 5
  TOBBEL_EVENT_NAME(GAME_OVER_ALL);
  TOBBEL_EVENT_NAME(DOEFFECT_BEGIN);
  TOBBEL_EVENT_NAME(DOEFFECT_OVER);
  TOBBEL_EVENT_NAME(HEART_CHANGE);  // payload: hearts to show, or -1 for one heart lost
  TOBBEL_EVENT_NAME(Eff_WIN_FLY_LIGHT);
  TOBBEL_EVENT_NAME(ENTER_FRAME);
  TOBBEL_EVENT_NAME(ASK_NEW_IMG);
  TOBBEL_EVENT_NAME(RECOGNITION_STATE_CHANGE);  // payload: the recognition state
  TOBBEL_EVENT_NAME(RECOGNITION_RESULT);        // payload: 1 bodies found, 2 player locked
  TOBBEL_EVENT_NAME(CAMERA_OK);
  TOBBEL_EVENT_NAME(PLAYER_BIND_POS);  // payload: hero column -1, 0 or 1

  // Declared, but nothing posts or listens to them.
  TOBBEL_EVENT_NAME(REFLESH_STAGE);
  TOBBEL_EVENT_NAME(BACK_TO_GRID);
  TOBBEL_EVENT_NAME(GM_ACTION_AREA);
#undef TOBBEL_EVENT_NAME
};

}  // namespace tobbel
