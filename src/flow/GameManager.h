#pragma once

#include <string>
#include <string_view>

#include "app/DataPlayer.h"
#include "app/SubManager.h"

namespace tobbel {

// Owns the saved progress and the quit flags, and starts levels.
class GameManager : public SubManager<GameManager> {
 public:
  DataPlayer voPlayer;         // the saved progress; edited in place by the win screen
  bool IsLockBackBtn = false;  // the back keys are ignored while set (privacy screen)
  bool IsQuitApp = false;      // a back press waiting for the frame loop

  // Starts the level of the saved progress.
  void Start();
  // Starts the given level; the saved progress is not changed.
  void Start(std::string_view mapid);
  // Writes voPlayer under "playerdata" and flushes the store.
  void SaveData();

 private:
  friend class SubManager<GameManager>;
  GameManager() = default;
  void Init() override;
};

}  // namespace tobbel
