#include "screens/SViewFail.h"

#include <string>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/GameManager.h"
#include "app/Listener.h"
#include "app/MusicManager.h"
#include "platform/AnimationPlayer.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace tobbel {

void SViewFail::Configure(const nlohmann::json& settings) {
  const std::string path = settings.value("eff", std::string());
  const Node* node = path.empty() ? nullptr : GetNode().Find(path);
  eff = node != nullptr ? node->GetComponent<AnimationPlayer>() : nullptr;
  if (!eff) {
    Log::Error("SViewFail on " + GetNode().Path() + ": eff \"" + path +
               "\" names no node with an AnimationPlayer");
  }
}

void SViewFail::Init() {
  GetNode().SetActive(false);
  if (registered_) return;
  registered_ = true;
  EventRegister::AddEventListoner(ENUM_EVENT::GAME_OVER_FAIL,
                                  Listener::Of(this, &SViewFail::OnGameOverFail));
}

void SViewFail::OnEnable() {
  MusicManager::Ins().PlayEffect(kFailSound);
  StartRoutine(RestartLater());
  if (AnimationPlayer* banner = eff.Get()) {
    banner->SetAnimation(0, kLoseAnimation, false);
    banner->AddAnimation(0, kLoseLoopAnimation, true, 0.0F);
  }
}

void SViewFail::OnGameOverFail(const EventData& /*event*/) {
  GetNode().SetActive(true);
}

Routine SViewFail::RestartLater() {
  co_await WaitForSeconds(kRestartSeconds);
  GameManager::Instance().Start();
  GetNode().SetActive(false);
}

}  // namespace tobbel
