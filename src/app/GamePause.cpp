/*
 * Keeps the flag even without an engine; with one, the time scale becomes 0 or 1.
 */
#include "app/GamePause.h"

#include "platform/frame/Engine.h"

namespace tobbel {

void GamePause::Set(bool on) {
  on_ = on;
  if (Engine* engine = Engine::CurrentOrNull()) engine->Time().SetTimeScale(on ? 0.0F : 1.0F);
}

}  // namespace tobbel
