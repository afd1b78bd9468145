/*
 * Lets the player restart after the whole game is over by walking the hero to the right-hand stand
 * and jumping. Init hides the screen and GAME_OVER_ALL shows it again, with OnEnable putting the
 * hero back on the left. Queued moves and pointer presses both end in OnActionMove, which steps
 * PlayerSide through -1, 0 and 1; IsCanMove shuts it while a walk or the restart runs. Use has to
 * come before the first showing, as OnEnable plays its sound through the services.
 */
#include "screens/SViewEndRestart.h"

#include <optional>
#include <string>

#include "app/ENUM_EVENT.h"
#include "app/EventData.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "app/MusicManager.h"
#include "app/ScreenSettings.h"
#include "flow/GameManager.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"
#include "screens/PointerPick.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {

void SViewEndRestart::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "SViewEndRestart");
  if (const std::optional<float> gap = s.Number("Gap")) Gap = *gap;
  playerCan = s.ChildNode("playerCan");
  player = s.Child<AnimationPlayer>("player");
}

void SViewEndRestart::Init() {
  GetNode().SetActive(false);
  events_.Listen(ENUM_EVENT::GAME_OVER_ALL, Listener::Of(this, &SViewEndRestart::OnGameOverAll));
}

void SViewEndRestart::OnGameOverAll(const EventData& /*event*/) {
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_ALL});
  GetNode().SetActive(true);
}

void SViewEndRestart::OnEnable() {
  services_.app.music->PlayEffect(kCheerSound);
  StartRoutine(VoiceLater());
  if (moves_) moves_->SkipToNow();
  PlayerSide = -1;
  if (Node* can = playerCan.Get()) {
    // A walk cut short by the last hiding must not carry the hero off its stand.
    Engine::Current().Tweens().Kill(can);
    Vector3 p = can->LocalPosition();
    p.x = Gap * static_cast<float>(PlayerSide);
    can->SetLocalPosition(p);
  }
  // The figure's own idle plays once; on this screen the hero keeps breathing while it waits.
  Play(kIdleAnimation, true);
  // Restart leaves this false; without the reset a second showing would ignore every move.
  IsCanMove = true;
}

void SViewEndRestart::Use(const ScreenServices& services) {
  services_ = services;
  if (services.moves != nullptr) moves_.emplace(*services.moves);
}

void SViewEndRestart::LateUpdate() {
  if (!moves_) return;
  // When a move here starts a walk, IsCanMove goes false and the rest of the batch is dropped, not
  // kept for later.
  for (const MoveHub::Entry& m : moves_->Take())
    OnActionMove(m.move);
}

void SViewEndRestart::Update() {
  const PointerPick pick = PointerPick::ThisFrame(Engine::Current());
  if (pick.pressed == nullptr) return;
  const Node* stands = GetNode().Find("stands");
  if (stands == nullptr || pick.pressed->Parent() != stands) return;
  const std::string& name = pick.pressed->Name();
  // A stand with any other name counts as the middle one, 0.
  const int side = name == "left" ? -1 : name == "right" ? 1 : 0;
  // Pressing the stand the hero is on acts as a jump, but only on the right. Any other press moves
  // one step towards the stand: from -1, pressing right gives 0, and a second press gives 1.
  if (side == PlayerSide) {
    if (side == 1) OnActionMove(Move::Up);
    return;
  }
  OnActionMove(side < PlayerSide ? Move::Left : Move::Right);
}

void SViewEndRestart::OnActionMove(Move move) {
  if (!IsCanMove || move == Move::Down) return;
  if (move == Move::Up) {
    if (PlayerSide == 1) Restart();
    return;
  }
  const int d = move == Move::Left ? -1 : 1;
  if (PlayerSide == d) return;  // already at that edge
  // With a Gap of 300, Right from -1 walks to x 0, and another Right to x 300.
  PlayerSide += d;
  Vector3 target = playerCan ? playerCan->LocalPosition() : Vector3::Zero();
  target.x = Gap * static_cast<float>(PlayerSide);
  MoveTo(target);
}

void SViewEndRestart::MoveTo(Vector3 tarPos) {
  IsCanMove = false;
  Play(kWalkAnimation, true);
  Node* can = playerCan.Get();
  if (can == nullptr) {
    // Nothing to walk (logged by Configure): the hero is at once where it was sent.
    Play(kIdleAnimation, true);
    IsCanMove = true;
    return;
  }
  can->SetLocalScale(tarPos.x > can->LocalPosition().x ? Vector3(1.0F, 1.0F, 1.0F)
                                                       : Vector3(-1.0F, 1.0F, 1.0F));
  // The tween dies with playerCan, a node of this screen, so the completion never outlives it.
  Engine::Current().Tweens().LocalMove(can, tarPos, kWalkSeconds).OnComplete([this] {
    Play(kIdleAnimation, true);
    IsCanMove = true;
  });
}

void SViewEndRestart::Restart() {
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_RESTART});
  services_.app.music->PlayEffect(kConfirmSound);
  // A second Up during the delay would otherwise start the game twice.
  IsCanMove = false;
  Play(kJumpAnimation, false);
  if (AnimationPlayer* figure = player.Get()) figure->AddAnimation(0, kIdleAnimation, true, 0.0F);
  StartRoutine(RestartLater());
}

void SViewEndRestart::Play(const char* animation, bool loop) const {
  if (AnimationPlayer* figure = player.Get()) figure->SetAnimation(0, animation, loop);
}

Routine SViewEndRestart::VoiceLater() {
  co_await WaitForSeconds(kVoiceDelaySeconds);
  services_.app.music->PlayEffect(kVoiceSound);
}

// The screen stays up through the delay; hiding it afterwards lets the next GAME_OVER_ALL show it
// afresh.
Routine SViewEndRestart::RestartLater() {
  co_await WaitForSeconds(kRestartDelaySeconds);
  services_.game->Start();
  GetNode().SetActive(false);
}

}  // namespace tobbel
