/*
 * Walks a hero between the places in PosList. IsArea chooses the input: an area event whose
 * payload is the target index, or the left and right moves taken in LateUpdate, each shifting
 * PosIndex by one. Either way the hero is turned by Face and sent off by Move, which reads its
 * target from PosIndex, so the index must be updated before Move runs.
 */
#include "camera/TestForActoin.h"

#include <cmath>
#include <string>
#include <utility>

#include "app/CameraToHeroLine.h"
#include "app/FrameStages.h"
#include "app/Listener.h"
#include "app/MoveEvents.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "platform/tween/TweenSystem.h"

namespace tobbel {

void TestForActoin::Configure(const nlohmann::json& settings) {
  if (const auto it = settings.find("PosList"); it != settings.end() && it->is_array()) {
    // Only an array replaces the places. A bad entry is dropped, so the places after it move down
    // one index.
    PosList.clear();
    for (const nlohmann::json& p : *it) {
      if (p.is_array() && p.size() == 3) {
        PosList.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
      } else {
        Log::Error("TestForActoin: a place of \"PosList\" is not [x, y, z]");
      }
    }
  }
  playerPath_ = settings.value("Player", playerPath_);
  aniPath_ = settings.value("PlayerAni", aniPath_);
  figurePath_ = settings.value("CameraToHero", figurePath_);
  IsArea = settings.value("IsArea", IsArea);
  PosIndex = settings.value("PosIndex", PosIndex);
}

void TestForActoin::Start() {
  Scene& scene = Engine::Current().GetScene();
  Player = playerPath_.empty() ? nullptr : scene.FindPath(playerPath_);
  Node* ani = aniPath_.empty() ? nullptr : scene.FindPath(aniPath_);
  PlayerAni = ani != nullptr ? ani->GetComponent<AnimationPlayer>() : nullptr;
  if (!Player) Log::Error("TestForActoin: no Player at \"" + playerPath_ + "\"");
  if (!figurePath_.empty()) {
    Node* figure = scene.FindPath(figurePath_);
    CameraToHero = figure != nullptr ? figure->GetComponent<Text>() : nullptr;
    if (!CameraToHero) Log::Error("TestForActoin: no text at \"" + figurePath_ + "\"");
  }
  if (IsArea) {
    events_.Listen(MoveEvents::AreaName(), Listener::Of(this, &TestForActoin::OnArea));
  } else if (moves_) {
    moves_->SkipToNow();
  }
  const auto index = static_cast<std::size_t>(PosIndex);
  // A negative PosIndex would cast to a huge index, so its sign is checked too; out of range, the
  // hero stays where it is.
  if (Node* player = Player.Get(); player != nullptr && PosIndex >= 0 && index < PosList.size()) {
    player->SetLocalPosition(PosList[index]);
  }
}

void TestForActoin::Use(const CameraServices& services) {
  if (services.moves != nullptr) moves_.emplace(*services.moves);
}

void TestForActoin::LateUpdate() {
  if (Text* figure = CameraToHero.Get()) {
    const FrameStages& stages = stages_ != nullptr ? *stages_ : FrameStages::Shared();
    std::string line = CameraToHeroLine::English(stages.CameraToHeroSeconds());
    if (line != figure->Value()) figure->SetValue(std::move(line));
  }
  if (IsArea || !moves_) return;
  for (const MoveHub::Entry& m : moves_->Take()) {
    if (m.move == tobbel::Move::Left) OnLeft();
    if (m.move == tobbel::Move::Right) OnRight();
  }
}

void TestForActoin::OnLeft() {
  if (PosIndex <= 0) return;
  --PosIndex;
  Face(true);
  Move();
}

void TestForActoin::OnRight() {
  // The signed cast keeps an empty list working: its last index is then -1, where an unsigned size
  // minus 1 would wrap to a huge number.
  if (PosIndex >= static_cast<std::int32_t>(PosList.size()) - 1) return;
  ++PosIndex;
  Face(false);
  Move();
}

void TestForActoin::OnArea(const EventData& event) {
  if (!event.Data) return;
  const std::int32_t place = *event.Data;
  if (place == PosIndex || place < 0 || place >= static_cast<std::int32_t>(PosList.size())) return;
  // Needs the old PosIndex, so it comes before the assignment: going from 2 to 0 faces left, as 0
  // < 2.
  Face(place < PosIndex);
  PosIndex = place;
  Move();
}

void TestForActoin::Face(bool left) {
  // The animation node faces; the hero's node carries the place.
  Node* node = PlayerAni ? &PlayerAni->GetNode() : Player.Get();
  if (node == nullptr) return;
  Vector3 scale = node->LocalScale();
  // Taking the absolute value first drops the sign of the last turn, so two left turns in a row
  // still face left.
  scale.x = std::fabs(scale.x) * (left ? -1.0F : 1.0F);
  node->SetLocalScale(scale);
}

void TestForActoin::Move() {
  Node* player = Player.Get();
  if (player == nullptr) return;
  TweenSystem& tweens = Engine::Current().Tweens();
  // Without this, the tween of an unfinished walk would go on moving the same node against the new
  // one.
  tweens.Kill(player);
  if (AnimationPlayer* ani = PlayerAni.Get()) ani->SetAnimation(0, "vimo_02_go", true);
  // The callback captures a handle and checks it when the walk ends, as the component may be gone
  // by then.
  const Handle<AnimationPlayer> ani = PlayerAni;
  tweens.LocalMove(player, PosList[static_cast<std::size_t>(PosIndex)], kMoveSeconds)
      .OnComplete([ani] {
        if (AnimationPlayer* a = ani.Get()) a->SetAnimation(0, "vimo_01_idle", true);
      });
}

}  // namespace tobbel
