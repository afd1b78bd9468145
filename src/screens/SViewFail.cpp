/*
 * Turns a lost level into a timed restart. The GAME_OVER_FAIL handler brings the node up, through
 * the screen stack if one was given and directly otherwise; OnEnable then starts the sound, the
 * restart routine and the banner. Use has to come before the first showing, because OnEnable reads
 * services_ unchecked.
 */
#include "screens/SViewFail.h"

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "app/MusicManager.h"
#include "app/ScreenSettings.h"
#include "flow/GameManager.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"
#include "screens/ScreenStack.h"

namespace tobbel {

void SViewFail::Configure(const nlohmann::json& settings) {
  eff = ScreenSettings(GetNode(), settings, "SViewFail").Child<AnimationPlayer>("eff");
}

void SViewFail::Init(ScreenStack* stack) {
  stack_ = stack;
  GetNode().SetActive(false);
  events_.Listen(ENUM_EVENT::GAME_OVER_FAIL, Listener::Of(this, &SViewFail::OnGameOverFail));
}

void SViewFail::OnEnable() {
  services_.app.music->PlayEffect(kFailSound);
  StartRoutine(RestartLater());
  if (AnimationPlayer* banner = eff.Get()) {
    banner->SetAnimation(0, kLoseAnimation, false);
    banner->AddAnimation(0, kLoseLoopAnimation, true, 0.0F);
  }
}

void SViewFail::OnGameOverFail(const EventData& /*event*/) {
  if (ScreenStack* stack = stack_.Get()) {
    stack->Push(GetNode());
  } else {
    GetNode().SetActive(true);
  }
}

Routine SViewFail::RestartLater() {
  co_await WaitForSeconds(kRestartSeconds);
  // The game starts before the screen is taken away: hiding the node stops this routine, so the
  // hide has to be its last step.
  services_.game->Start();
  if (ScreenStack* stack = stack_.Get()) {
    stack->Close(GetNode());
  } else {
    GetNode().SetActive(false);
  }
}

}  // namespace tobbel
