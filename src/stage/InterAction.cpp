#include "stage/InterAction.h"

#include <string_view>
#include <utility>

#include "app/ENUM_EVENT.h"
#include "app/EffectManager.h"
#include "app/EventData.h"
#include "app/EventRegister.h"
#include "app/GamePause.h"
#include "app/MusicManager.h"
#include "level/DataStage.h"
#include "level/OperandMath.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"
#include "stage/Coach.h"
#include "stage/Player.h"
#include "stage/SBoss.h"
#include "stage/ViewPlatform.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {

namespace {

constexpr const char* kLauncherNode = "Launcher";

// Null means either an index outside the list or an empty grid cell, so callers need a single
// check for both.
ViewPlatform* ViewAt(const ViewPlatformList& platforms, std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(platforms.size())) return nullptr;
  return platforms[static_cast<std::size_t>(index)].get();
}

void PostWithData(std::string_view name, std::int32_t data) {
  EventData event(name);
  event.Data = data;
  EventRegister::Dispatch(event);
}

}  // namespace

void InterAction::IntoPlatform(DataStage& stage, Player& player, const ViewPlatformList& platforms,
                               std::int32_t platformIndex) {
  const auto& cell = stage.GridMap[static_cast<std::size_t>(platformIndex)];
  const std::int32_t before = stage.CurHp;
  if (cell) stage.CurHp = OperandMath::Apply(stage.CurHp, cell->Ope, cell->Value);
  Coach::Instance().OnLanded(platformIndex, before);
  player.DoHp(stage.CurHp, true);
  if (ViewPlatform* landed = ViewAt(platforms, platformIndex)) landed->DoInterAction();
  const std::int32_t first = platformIndex / 3 * 3;
  for (std::int32_t i = first; i < first + 3; ++i) {
    if (i == platformIndex) continue;
    if (ViewPlatform* other = ViewAt(platforms, i)) other->DoMiss();
  }
}

void InterAction::IntoBoss(const std::shared_ptr<DataStage>& stage,
                           const std::shared_ptr<Player>& player, const ViewPlatformList& platforms,
                           std::int32_t platformIndex, const AppServices& services) {
  const std::int64_t index = platformIndex;
  if (stage == nullptr || index < 0 || index >= static_cast<std::int64_t>(stage->GridMap.size())) {
    Log::Error("fight: no monster cell at " + std::to_string(platformIndex));
    return;
  }
  std::shared_ptr<ViewPlatform> boss;
  if (index >= 0 && index < static_cast<std::int64_t>(platforms.size()))
    boss = platforms[static_cast<std::size_t>(index)];
  if (boss != nullptr) {
    if (SBoss* wander = boss->sboss.Get()) wander->StopAllRoutines();
  }
  // The fight must outlive the level's scene: it runs on a behaviour of the never-destroyed
  // "Launcher" node (the start-up behaviour there), whatever class it is of.
  Node* node = Engine::Current().GetScene().Find(kLauncherNode);
  Behaviour* host = node != nullptr ? node->GetComponent<Behaviour>() : nullptr;
  if (host == nullptr) {
    Log::Error("fight: no Launcher behaviour on the scene node \"Launcher\"");
    return;
  }
  host->StartRoutine(Fight(stage, player, std::move(boss), platformIndex, services.music));
}

Routine InterAction::Fight(std::shared_ptr<DataStage> stage, std::shared_ptr<Player> player,
                           std::shared_ptr<ViewPlatform> boss, std::int32_t platformIndex,
                           Service<MusicManager> music) {
  // The hero's calls reach its nodes directly: they are made only while its tree is there.
  const Handle<Node> hero = player != nullptr ? player->GetTrans() : nullptr;
  const auto& cell = stage->GridMap[static_cast<std::size_t>(platformIndex)];

  co_await WaitForSeconds(kFaceOffDelay);

  // Face-off: the monster walks up to the hero on its own side.
  bool isleft = false;
  Vector3 effectPos;
  Vector3 textPos;
  if (hero) {
    const Vector3 p = hero->Position();
    float bx = p.x;
    if (boss != nullptr) {
      if (AnimationPlayer* role = boss->Role.Get()) bx = role->GetNode().Position().x;
    }
    isleft = p.x < bx;
    player->SetScale(bx <= p.x);
    if (boss != nullptr)
      boss->MoveX(isleft ? p.x + kFaceOffDistance : p.x - kFaceOffDistance, isleft);
    const float aside = isleft ? kEffectAside : -kEffectAside;
    effectPos = {p.x + aside, p.y + kEffectHeight, 0.0F};
    // The boss stands taller: its comparison goes above its crown, not over its face.
    const bool bigBoss = cell && cell->Type == TYPE_GRID::BOSS;
    textPos = {p.x + aside, p.y + (bigBoss ? kBossTextHeight : kTextHeight), 0.0F};
  }

  co_await WaitForSeconds(kDecideDelay);

  const std::int32_t h = stage->CurHp;
  const std::int32_t m = cell ? cell->Value : 0;
  if (h > m) {
    UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_GAME_LEVEL_2});
  }
  if (hero) {
    if (h < m) {
      if (boss != nullptr) boss->DoAttack();
      player->DoDamage();
    } else if (h == m) {
      player->DoAttackFail();
      if (boss != nullptr) boss->DoAttack();
    } else {
      player->DoAttack();
      if (boss != nullptr) boss->DoDamage();
    }
    if (boss != nullptr) boss->HideHp();
    player->ShowHideAttackNum(true, CompareText(h, m, isleft), textPos);
  }

  for (int strike = 0; strike < 2; ++strike) {
    music->PlayEffect("yx_fight");
    EffectManager::Ins().PlayEff("Eff_Attack", effectPos, nullptr);
    co_await WaitForSeconds(kStrikeSeconds);
  }

  if (hero) player->ShowHideAttackNum(false, "", Vector3::Zero());

  if (m < h) {
    music->PlayEffect("yx_fightwin");
    if (boss != nullptr) boss->GoAway(false);
  } else {
    music->PlayEffect("yx_fightlose");
    if (boss != nullptr) boss->GoAway(h < m);
    stage->CurHeart -= 1;
    PostWithData(ENUM_EVENT::HEART_CHANGE, -1);
    if (stage->CurHeart < 1) {
      co_await WaitForSeconds(kGameOverDelay);
      music->PlayBgm("yx_bg");
      Log::Debug("level lost: " + stage->ID);
      EventRegister::Dispatch(ENUM_EVENT::GAME_OVER_FAIL);
      // The game's own word that the level is lost (leaving it by other ways is not losing it):
      // the level and the whole seconds played.
      UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_FAIL, stage->ID,
                        std::to_string(GamePause::PlayedMilliseconds(stage->StartTime) / 1000)});
      co_return;
    }
  }

  // A row whose monster beat the hero is passed all the same: the hero goes on upward.
  if (platformIndex / 3 + 1 != stage->MaxLevel) {
    EventRegister::Dispatch(ENUM_EVENT::DOEFFECT_OVER);
    co_return;
  }

  // The boss has been fought with a heart left: the level is won.
  co_await WaitForSeconds(kGameOverDelay);
  music->PlayBgm("yx_bg");
  const std::int32_t seconds = SecondsPart(*stage);
  const std::int32_t stars =
      StarsFor(stage->InitHeart - stage->CurHeart, seconds, stage->QuesCount);
  Log::Debug("level won: " + stage->ID + " stars " + std::to_string(stars));
  PostWithData(ENUM_EVENT::GAME_OVER_WIN, stars);
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_GAME_OVER_WIN, stage->ID,
                    std::to_string(stage->CurHeart) + "_" + std::to_string(stars) + "_" +
                        std::to_string(seconds)});
  EventRegister::Dispatch(ENUM_EVENT::DOEFFECT_OVER);
}

// Reads the clock at the moment of the call, so a later call can give other stars than the fight
// posted.
std::int32_t InterAction::CalStarCount(const DataStage& stage) {
  return StarsFor(stage.InitHeart - stage.CurHeart, SecondsPart(stage), stage.QuesCount);
}

std::int32_t InterAction::SecondsPart(const DataStage& stage) {
  // The time played: what a parent's screen held is left out.
  const std::int64_t elapsedMs = GamePause::PlayedMilliseconds(stage.StartTime);
  // Whole seconds truncated toward zero, then their part below a minute.
  return static_cast<std::int32_t>(elapsedMs / 1000 % 60);
}

std::int32_t InterAction::StarsFor(std::int32_t heartsLost, std::int32_t seconds,
                                   std::int32_t quesCount) {
  // 14 seconds over 4 questions give 3.5, which is column 1; with one heart lost the table yields
  // 3 stars.
  const float d = static_cast<float>(seconds) / static_cast<float>(quesCount);
  // Columns d < 3, 3 <= d < 4, 4 <= d < 5 and d >= 5 (a level without questions, d not a
  // number, falls in the last).
  int column = 3;
  if (d < 3.0F) {
    column = 0;
  } else if (d < 4.0F) {
    column = 1;
  } else if (d < 5.0F) {
    column = 2;
  }
  static constexpr std::int32_t kTable[3][4] = {{5, 4, 4, 4}, {4, 3, 2, 1}, {3, 2, 1, 1}};
  // A negative loss, more hearts than at the start, counts as none lost, and losses of two or more
  // share the last row.
  const int row = heartsLost <= 0 ? 0 : (heartsLost == 1 ? 1 : 2);
  return kTable[row][column];
}

std::string InterAction::CompareText(std::int32_t h, std::int32_t m, bool isleft) {
  const char* sign = " = ";
  // The sign must turn with the sides: hero 5 against monster 8 reads "5 < 8" from the left and "8
  // > 5" from the right.
  if (h < m) sign = isleft ? " < " : " > ";
  if (h > m) sign = isleft ? " > " : " < ";
  const std::int32_t left = isleft ? h : m;
  const std::int32_t right = isleft ? m : h;
  return std::to_string(left) + sign + std::to_string(right);
}

}  // namespace tobbel
