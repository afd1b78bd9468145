#pragma once

#include <string>
#include <string_view>

#include "app/AppServices.h"
#include "app/DataPlayer.h"

namespace tobbel {

// Owns the saved progress and the quit flags, and starts levels. Made by the program with its
// services (the progress is read from their store then) and kept through Singletons, so tests
// start from a fresh one.
class GameManager {
 public:
  explicit GameManager(const AppServices& services);
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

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
  AppServices services_;
};

}  // namespace tobbel
