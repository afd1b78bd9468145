/*
 * Hands over to the game manager, whose saved progress picks the level.
 */
#include "flow/LevelAutoStart.h"

#include "flow/GameManager.h"

namespace tobbel {

void LevelAutoStart::Start() {
  GameManager::Instance().Start();
}

}  // namespace tobbel
