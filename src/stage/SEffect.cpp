#include "stage/SEffect.h"

#include <algorithm>

#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"

namespace tobbel {

void SEffect::Configure(const nlohmann::json& settings) {
  useTime = settings.value("useTime", useTime);
}

void SEffect::Start() {
  deadline_ = Engine::Current().Time().Time() + std::max(0.0F, useTime);
  StartRoutine(RemoveAt(deadline_));
}

void SEffect::OnEnable() {
  // The first activation is handled by Start; later ones resume the interrupted wait.
  if (HasStarted()) StartRoutine(RemoveAt(deadline_));
}

Routine SEffect::RemoveAt(double gameTime) {
  co_await WaitForSeconds(gameTime - Engine::Current().Time().Time());
  Engine::Current().GetScene().Destroy(&GetNode());
}

}  // namespace tobbel
