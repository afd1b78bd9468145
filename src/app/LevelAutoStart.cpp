/*
 * On Start, begins the level that the game manager's player data names.
 */
#include "app/LevelAutoStart.h"

#include "app/GameManager.h"

namespace tobbel {

void LevelAutoStart::Start() {
  GameManager::Instance().Start();
}

}  // namespace tobbel
