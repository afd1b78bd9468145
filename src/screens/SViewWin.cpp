/*
 * Turns a won level into saved progress, then plays that gain back on the level map. OnGameOverWin
 * copies the progress into beforeWin_, saves the new one and activates the node; OnEnable then
 * starts WaitForEffect and lays out the map from the copy. The routine lights the stars, moves the
 * hero and clears beforeWin_, after which it either announces the end of the game or lets
 * LateUpdate pass a jump on to StartNextPlay. The copy must be taken before the stars are added,
 * and it has to last until the routine has finished with the map.
 */
#include "screens/SViewWin.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/DataPlayer.h"
#include "app/ENUM_EVENT.h"
#include "app/EffectManager.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "app/MusicManager.h"
#include "app/ScreenSettings.h"
#include "flow/GameManager.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"
#include "screens/SViewMapLevelPoint.h"
#include "screens/SViewMapLevelStar.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {
namespace {

constexpr const char* kBannerIn = "dzz_cj_win";
constexpr const char* kBannerLoop = "dzz_cj_winloop";
constexpr const char* kHeroIdle = "vimo_01_idle";
constexpr const char* kHeroJump = "vimo_03_jump";
constexpr const char* kBloom = "Eff_Bloom_UI";

}  // namespace

void SViewWin::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "SViewWin");
  eff = s.Child<AnimationPlayer>("eff");
  mapCan = s.ChildNode("mapCan");
  boardCan = s.ChildNode("boardCan");
  player = s.ChildNode("player");
  playerBar = s.ChildNode("playerBar");
  playerAni = s.Child<AnimationPlayer>("playerAni");
  pointPref = s.Text("pointPref");
  starPref = s.Text("starPref");
  bgGroup1 = s.Text("bgGroup1");
  bgGroup2 = s.Text("bgGroup2");
  if (const std::optional<float> y = s.Number("maxY")) maxY = *y;
}

void SViewWin::Init() {
  GetNode().SetActive(false);
  if (Node* n = boardCan.Get()) n->SetActive(false);
  // The listener has to work while the node is inactive, because the win itself is what shows the
  // screen.
  events_.Listen(ENUM_EVENT::GAME_OVER_WIN, Listener::Of(this, &SViewWin::OnGameOverWin));
}

void SViewWin::OnGameOverWin(const EventData& event) {
  // An event without a number counts as a win of no stars.
  AddStarCount = event.Data.value_or(0);
  GameManager& game = *services_.game;
  // A copy, taken before AddWinStars changes voPlayer; the lit count below and the map both start
  // from it.
  beforeWin_ = game.voPlayer;
  const MapLayout::LevelInfo level = MapLayout::ReadLevel(game.voPlayer.level);
  const DataPlayer::Win won =
      game.voPlayer.AddWinStars(AddStarCount, level.starCount, level.nextLevel);
  game.SaveData();
  // The stars the map lights, not the win's own: those above what the level still asks are lost.
  const std::int32_t lit = std::max(0, won.targetStars - beforeWin_->starCount);
  // With 3 stars before, a target of 5 and a level asking 5, this reads "2_5_5", however many
  // stars above 2 were won.
  const std::string mapStars = std::to_string(lit) + "_" + std::to_string(won.targetStars) + "_" +
                               std::to_string(level.starCount);
  Log::Debug("map stars: " + beforeWin_->level + " " + mapStars + " (won " +
             std::to_string(AddStarCount) + ")");
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_MAP_STARS, beforeWin_->level, mapStars});
  // Comes last, since the showing reads beforeWin_ and AddStarCount.
  GetNode().SetActive(true);
}

// Without a win being shown, as after WaitForEffect has cleared the copy, this is the current
// progress.
DataPlayer SViewWin::ShownProgress() const {
  return beforeWin_ ? *beforeWin_ : services_.game->voPlayer;
}

void SViewWin::Use(const ScreenServices& services) {
  services_ = services;
  if (services.moves != nullptr) moves_.emplace(*services.moves);
}

void SViewWin::OnEnable() {
  jumpTaken_ = false;
  services_.app.music->PlayEffect("yx_pass");
  // Started before the map is built, which works because the routine first waits out the banner
  // and touches the pools only afterwards.
  StartRoutine(WaitForEffect());
  if (Node* n = boardCan.Get()) n->SetActive(false);
  if (Node* n = playerBar.Get()) {
    // A shake cut short by an earlier hiding ends where it began.
    Engine::Current().Tweens().Kill(n, true);
    n->SetActive(false);
  }
  if (AnimationPlayer* banner = eff.Get()) {
    // The previous showing's routine hid the banner, so it is switched on again before its
    // animations are set.
    banner->GetNode().SetActive(true);
    banner->SetAnimation(0, kBannerIn, false);
    // Queued on the same track, so the loop follows once the entrance has played.
    banner->AddAnimation(0, kBannerLoop, true, 0.0F);
  }
  // Stopped before BuildMapStar places the hero; a leftover move would pull it away from its new
  // spot.
  if (Node* hero = player.Get()) Engine::Current().Tweens().Kill(hero);
  BuildMapStar();
}

void SViewWin::OnDisable() {
  ListenToJump(false);
}

void SViewWin::ListenToJump(bool listen) {
  listensToJump_ = listen;
  // A jump made before the board waited for one does not start the next play.
  if (listen && moves_) moves_->SkipToNow();
}

void SViewWin::LateUpdate() {
  if (!listensToJump_ || !moves_) return;
  for (const MoveHub::Entry& m : moves_->Take()) {
    // Two upward moves in one frame still start a single play, as OnActionMove ignores the second.
    if (m.move == Move::Up) OnActionMove();
  }
}

bool SViewWin::WaitsForJump() const {
  return listensToJump_ && !jumpTaken_;
}

void SViewWin::OnActionMove() {
  if (jumpTaken_) return;
  // Set before the routine starts, so WaitsForJump turns false at once although listening goes on
  // until the screen is hidden.
  jumpTaken_ = true;
  StartRoutine(StartNextPlay());
}

Routine SViewWin::StartNextPlay() {
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_START_BTN});
  services_.app.music->PlayEffect("yx_confirm");
  if (AnimationPlayer* ani = playerAni.Get()) ani->SetAnimation(0, kHeroJump, false);
  co_await WaitForSeconds(kStepSeconds);
  // The handle is read again after the wait, as the animation may have gone in the meantime.
  if (AnimationPlayer* ani = playerAni.Get()) ani->SetAnimation(0, kHeroIdle, true);
  services_.game->Start();
  GetNode().SetActive(false);
}

// ---- map

void SViewWin::FaceHero(std::int32_t index) const {
  const AnimationPlayer* ani = playerAni.Get();
  if (ani == nullptr || ani->GetNode().Parent() == nullptr) return;
  // The facing goes into the parent's x scale, which leaves the animation node's own scale alone.
  ani->GetNode().Parent()->SetLocalScale({GetFacing(index), 1.0F, 1.0F});
}

void SViewWin::MoveHero(Vector3 target) const {
  // Takes a position as Position() gives it, not a local one, so the hero need not share a parent
  // with the map elements.
  if (Node* hero = player.Get()) hero->SetPosition(target);
}

void SViewWin::BuildBgGroup(MapLayout::Kind kind, float y) {
  Node* group = kind == MapLayout::Kind::Scenery2 ? GetOneBgGroup2() : GetOneBgGroup1();
  if (group != nullptr) group->SetLocalPosition({0.0F, y, 0.0F});
}

void SViewWin::BuildMapStar() {
  // The last showing's elements go back first; WaitForEffect later finds stars and points by their
  // index in the pool lists.
  ResetMapStar();
  const MapLayout::Plan plan = MapLayout::Build(ShownProgress(), maxY);
  FaceHero(plan.heroIndex);
  for (const MapLayout::Placement& p : plan.placements) {
    switch (p.kind) {
      case MapLayout::Kind::Scenery1:
      case MapLayout::Kind::Scenery2:
        BuildBgGroup(p.kind, p.at.y);
        break;
      case MapLayout::Kind::Point:
        if (SViewMapLevelPoint* point = GetOnePoint()) {
          point->GetNode().SetLocalPosition(p.at);
          point->SetColor(p.lit);
          point->SetName(p.name);
          // Read only after the point has been placed, otherwise the hero would land on the
          // element's earlier position.
          if (p.hero) MoveHero(point->GetNode().Position());
        }
        break;
      case MapLayout::Kind::Star:
        if (SViewMapLevelStar* star = GetOneStar()) {
          star->GetNode().SetLocalPosition(p.at);
          star->GetNode().SetLocalScale({GetFacing(p.index), 1.0F, 1.0F});
          star->SetState(p.lit ? SViewMapLevelStar::Look::Lit : SViewMapLevelStar::Look::Unlit);
          if (p.hero) MoveHero(star->GetNode().Position());
        }
        break;
    }
  }
}

// ---- the win routine

void SViewWin::FlyBloom(Vector3 target, float seconds) const {
  // SW and SH are the canvas's reference size (in its units, whatever the window), so the blooms
  // always set out near the top-left corner of the laid-out screen.
  constexpr auto kWidth = static_cast<std::int32_t>(Canvas::kReferenceResolution.x);
  constexpr auto kHeight = static_cast<std::int32_t>(Canvas::kReferenceResolution.y);
  const std::int32_t r1 = services_.app.random->Range(50, 100);
  const std::int32_t r2 = services_.app.random->Range(50, 100);
  // Coordinates count from the canvas centre: on a 1000 by 600 canvas, draws of 60 and 80 give
  // (-440, 220).
  const Vector3 from{static_cast<float>(r1 - (kWidth / 2)), static_cast<float>((kHeight / 2) - r2),
                     0.0F};
  Node* bloom = EffectManager::Ins().PlayEff(kBloom, from, GetNode().Parent());
  if (bloom != nullptr) Engine::Current().Tweens().Move(bloom, target, seconds);
}

Routine SViewWin::WaitForEffect() {
  co_await WaitForSeconds(kBannerSeconds);
  EventRegister::Dispatch(ENUM_EVENT::Eff_WIN_FLY_LIGHT);
  if (Node* n = boardCan.Get()) n->SetActive(true);
  if (AnimationPlayer* banner = eff.Get()) banner->GetNode().SetActive(false);

  const DataPlayer before = ShownProgress();
  const MapLayout::LevelInfo level = MapLayout::ReadLevel(before.level);
  // The hero's map index before the win, raised by one per hop: a starPoint of 10 with 3 stars
  // gives 13.
  std::int32_t indexP = level.starPoint + before.starCount;
  const std::int32_t needStar = level.starCount;
  // Repeats the sum of OnGameOverWin on a temporary copy, to get the same outcome without adding
  // the stars to the saved progress twice.
  const DataPlayer::Win win =
      DataPlayer(before).AddWinStars(AddStarCount, needStar, level.nextLevel);
  const MapLayout::StarRun run =
      MapLayout::StarsToLight(before.starCount, needStar, win.targetStars);
  const std::int32_t start = run.start;
  const std::int32_t end = run.end;
  const std::vector<Handle<SViewMapLevelStar>>& listStar = pools.listStar;
  const std::vector<Handle<SViewMapLevelPoint>>& listPoint = pools.listPoint;
  // Stars above maxY were never placed: nothing lights there and the hero does not go there.
  const auto starAt = [&listStar](std::int32_t i) -> SViewMapLevelStar* {
    // An index outside the list gives null, as does a star that no longer exists, so callers test
    // a single result.
    if (i < 0 || static_cast<std::size_t>(i) >= listStar.size()) return nullptr;
    return listStar[static_cast<std::size_t>(i)].Get();
  };

  // The end is exclusive: a start of 3 and an end of 5 light stars 3 and 4, taking 2.4 seconds
  // with the blooms' flight.
  for (std::int32_t i = start; i < end; ++i) {
    if (starAt(i) == nullptr) continue;
    // Only the first star gets blooms; the wait matches the slower of the two, so the star fills
    // as that one arrives.
    if (i == start) {
      services_.app.music->PlayEffect("yx_light");
      const Vector3 target = starAt(i)->GetNode().Position();
      FlyBloom(target, kFirstBloomSeconds);
      FlyBloom(target, static_cast<float>(kStepSeconds));
      co_await WaitForSeconds(kStepSeconds);
    }
    services_.app.music->PlayEffect("yx_fillstar");
    // Looked up anew because the star may have gone during the wait above.
    if (SViewMapLevelStar* star = starAt(i)) star->SetState(SViewMapLevelStar::Look::LightUp);
    co_await WaitForSeconds(kStepSeconds);
  }

  if (AnimationPlayer* ani = playerAni.Get()) ani->SetAnimation(0, kHeroJump, true);
  for (std::int32_t i = start; i < end; ++i) {
    const SViewMapLevelStar* star = starAt(i);
    if (star == nullptr) continue;
    if (Node* hero = player.Get()) {
      // The move takes 0.8 seconds and the wait 0.83, so one hop is over before the next begins.
      Engine::Current().Tweens().Move(hero, star->GetNode().Position(),
                                      static_cast<float>(kStepSeconds));
    }
    co_await WaitForSeconds(kJumpSeconds);
    ++indexP;
    // Turned after landing, so the hero already faces the way its new index asks for. A skipped
    // star leaves the index unchanged.
    FaceHero(indexP);
  }

  // The last hop needs a completed level that asks for stars at all, and a next point within the
  // list of those placed.
  if (win.levelDone && needStar != 0 && run.nextPointIndex < listPoint.size()) {
    if (const SViewMapLevelPoint* next = listPoint[run.nextPointIndex].Get()) {
      if (Node* hero = player.Get()) {
        Engine::Current().Tweens().Move(hero, next->GetNode().Position(),
                                        static_cast<float>(kStepSeconds));
      }
      co_await WaitForSeconds(kJumpSeconds);
      ++indexP;
      FaceHero(indexP);
    }
  }

  if (AnimationPlayer* ani = playerAni.Get()) ani->SetAnimation(0, kHeroIdle, true);
  if (Node* bar = playerBar.Get()) {
    bar->SetActive(true);
    Engine::Current().Tweens().ShakePosition(bar, static_cast<float>(kBarShakeSeconds), 1.5F, 10,
                                             90.0F, false, true);
  }
  // Waits even without a bar, so the pause before the ending stays the same length.
  co_await WaitForSeconds(kBarShakeSeconds);

  // The progress was saved when the win was decided; from here the map shows it as it is.
  beforeWin_.reset();
  // The outcome was worked out before beforeWin_ was cleared, so it still describes this win.
  if (win.allFinished) {
    EventRegister::Dispatch(ENUM_EVENT::GAME_OVER_ALL);
    GetNode().SetActive(false);
  } else {
    ListenToJump(true);
  }
}

}  // namespace tobbel
