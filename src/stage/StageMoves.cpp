/*
 * Passes the frame's late update on to the stage singleton.
 */
#include "stage/StageMoves.h"

#include "stage/StageManager.h"

namespace tobbel {

void StageMoves::LateUpdate() {
  StageManager::Instance().ReadMoves();
}

}  // namespace tobbel
