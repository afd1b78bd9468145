#include "stage/StageManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/DataPlayer.h"
#include "app/ENUM_EVENT.h"
#include "app/EventData.h"
#include "app/EventRegister.h"
#include "app/GamePause.h"
#include "app/Listener.h"
#include "app/MoveEvents.h"
#include "app/MusicManager.h"
#include "level/ReachableValues.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/frame/Engine.h"
#include "platform/scene/Node.h"
#include "stage/Coach.h"
#include "stage/MoveRules.h"
#include "stage/Player.h"
#include "stage/StageBuilder.h"
#include "stage/ViewPlatform.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {

namespace {

constexpr const char* kCameraName = "Main Camera";
constexpr const char* kVCamName = "VCam";
constexpr std::string_view kFirstLevel = DataPlayer::kFirstLevel;

using Handler = void (StageManager::*)(const EventData&);
struct Subscription {
  std::string_view name;
  Handler handler;
};
const Subscription kSubscriptions[] = {
    {ENUM_EVENT::DOEFFECT_BEGIN, &StageManager::OnDoEffect},
    {ENUM_EVENT::DOEFFECT_OVER, &StageManager::OnDoEffect},
    {ENUM_EVENT::GAME_OVER_WIN, &StageManager::OnGameOver},
    {ENUM_EVENT::GAME_OVER_FAIL, &StageManager::OnGameOver},
    {ENUM_EVENT::PLAYER_BIND_POS, &StageManager::OnPlayerBindPos},
    {ENUM_EVENT::Eff_WIN_FLY_LIGHT, &StageManager::OnWinBoard},
};

}  // namespace

void StageManager::Init() {
  // A missing engine is accepted here, because StartOpening looks the camera up again when the
  // handle is empty.
  if (Engine* engine = Engine::CurrentOrNull()) CanCamera = engine->GetScene().Find(kCameraName);
}

void StageManager::Start(std::shared_ptr<DataStage> stage, const AppServices& services) {
  if (stage == nullptr) {
    Log::Error("stage start without a level");
    return;
  }
  if (Engine::CurrentOrNull() == nullptr) {
    // Tools and tests may build a level without a running scene; there is nothing to show it on.
    Log::Error("stage start without a running engine: " + stage->ID);
    return;
  }
  // A level in play that gives way to another (the chooser, starting over, the debug keys) is
  // left, neither won nor lost: said so, since a server cannot tell it from a retry.
  if (roundLogged_ && !IsGameOver && CurStageData != nullptr) {
    Log::Debug("level left: " + CurStageData->ID);
    UsageEvent::Send(
        {LOG_EVENT_ID_FOR_CORE::LOGE_GAME_LEAVE, CurStageData->ID,
         std::to_string(GamePause::PlayedMilliseconds(CurStageData->StartTime) / 1000)});
  }
  roundLogged_ = false;
  services_ = services;
  services_.music->PlayBgm("yx_gamebg");
  PlayerRow = -1;
  CurStageData = std::move(stage);

  Engine& engine = Engine::Current();
  engine.Tweens().KillAll();
  if (Node* old = CanScene.Get()) engine.GetScene().Destroy(old);
  CanScene = engine.GetScene().Add(std::make_unique<Node>("Stage"));
  // Moves made before this level began are not its moves.
  if (!moves_) moves_.emplace(MoveHub::Shared());
  moves_->SkipToNow();
  moving_ = false;
  heldMove_.reset();

  CurPlayer = std::make_shared<Player>(CanScene.Get(), services_);
  CurPlayer->DoHp(CurStageData->CurHp, false);
  vcam_ = CurPlayer->GetTrans()->FindInSubtree(kVCamName);
  if (!vcam_) Log::Error("stage: the hero has no follow-camera rig \"VCam\"");
  CurPlayer->SetTo(CurStageData->Gap * static_cast<float>(PlayerSide));

  BuildStage();

  EventData hearts(ENUM_EVENT::HEART_CHANGE);
  hearts.Data = CurStageData->CurHeart;
  EventRegister::Dispatch(hearts);

  StartOpening();

  // Registered at the first level start and kept for the next ones.
  for (const Subscription& s : kSubscriptions)
    events_.Listen(s.name, Listener::Of(this, s.handler));
  IsGameOver = false;
}

void StageManager::Quit() {
  // Listening ends first, so that no event reaches a handler after the stage's nodes are gone.
  events_.StopAll();
  if (Node* root = CanScene.Get()) Engine::Current().GetScene().Destroy(root);
  CanScene = {};
}

void StageManager::BuildStage() {
  StageBuilder::BuildBackground(*CurStageData, CanScene.Get());
  Platforms = StageBuilder::BuildCells(*CurStageData, CanScene.Get(), *services_.random);
}

void StageManager::StartOpening() {
  // The camera the level started with may have gone with an earlier scene (a rebuilt main
  // scene): look it up again rather than fly nothing.
  if (!CanCamera) CanCamera = Engine::Current().GetScene().Find(kCameraName);
  const Handle<StageManager> self(this);
  auto end = [self] {
    if (self) self.Get()->OnOpeningEnd();
  };
  TweenSystem& tweens = Engine::Current().Tweens();
  Node* camera = CanCamera.Get();
  if (camera == nullptr) {
    // Without a camera the level still opens after the flight's time.
    Log::Error("stage: no camera \"Main Camera\"");
    tweens.Value(0.0F, 1.0F, kOpeningSeconds, {}, CanScene.Get()).OnComplete(std::move(end));
    return;
  }
  const float top = CurStageData->Platform_H * static_cast<float>(CurStageData->MaxLevel);
  camera->SetLocalPosition({0.0F, top, kCameraDepth});
  tweens.LocalMoveY(camera, kCameraEndHeight, kOpeningSeconds)
      .SetEase(Ease::InOutQuart)
      .OnComplete(std::move(end));
}

void StageManager::OnOpeningEnd() {
  CalBossValue(PlayerRow, false);
  for (const auto& view : Platforms) {
    if (view != nullptr) view->ShowHp(kRevealSecondsPerRow * static_cast<float>(view->Vo.Row));
  }
  IsCanMove = true;
  CurPlayer->SetIdle();
  CurStageData->StartTime = Engine::Current().Time().LocalNow();
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_GAME_START_ROUND});
  roundLogged_ = true;
  EventRegister::Dispatch(ENUM_EVENT::GAME_START_GO);
  if (CurStageData->ID == kFirstLevel) services_.music->PlayEffect("yx_start0");
  if (Node* rig = vcam_.Get()) {
    rig->SetActive(true);
    Vector3 p = rig->Position();
    p.x = 0.0F;
    rig->SetPosition(p);
  }
}

void StageManager::ReadMoves() {
  // Only while the level's scene is there: after a Quit (or before the first start) nobody moves.
  if (!CanScene) return;
  // The held move first: a move read in the same frame is then the one held next.
  if (heldMove_ && IsCanMove && !IsGameOver) {
    const Move held = *heldMove_;
    heldMove_.reset();
    DoMove(held);
  }
  if (!moves_) return;
  for (const MoveHub::Entry& m : moves_->Take())
    OnActionMove(m.move);
}

void StageManager::OnActionMove(Move move) {
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_ACTION,
                    CurStageData != nullptr ? CurStageData->ID : std::string(),
                    std::string(MoveEvents::NameOf(move))});
  // A squat is only logged (the coach says why).
  if (move == Move::Down && IsCanMove && !IsGameOver)
    Coach::Instance().OnMove(PlayerRow, PlayerSide, move);
  if (move == Move::Down || IsGameOver || CurStageData == nullptr || CurPlayer == nullptr) return;
  if (IsCanMove) {
    DoMove(move);
  } else if (moving_) {
    heldMove_ = move;
  }
}

void StageManager::DoMove(Move move) {
  Coach::Instance().OnMove(PlayerRow, PlayerSide, move);  // told before the move is made
  switch (move) {
    case Move::Up:
      MoveUp();
      break;
    case Move::Left:
      MoveSide(true);
      break;
    case Move::Right:
      MoveSide(false);
      break;
    case Move::Down:
      break;
  }
}

void StageManager::MoveUp() {
  services_.music->PlayEffect("yx_vimojump");
  const MoveRules::Up up = MoveRules::MoveUp(*CurStageData, PlayerRow, PlayerSide);
  if (up == MoveRules::Up::JumpInPlace) {
    CurPlayer->DoJump();  // the next move may start at once
    return;
  }
  PlayerRow += 1;
  IsCanMove = false;
  moving_ = up != MoveRules::Up::ToMonster;
  if (up == MoveRules::Up::ToMonster) {
    CalBossValue(PlayerRow, true);
    CurPlayer->MoveTo(PlayerPosition(), {.usetime = kMoveSeconds});
    // The fight begins while the hero is still on its way up.
    InterAction::IntoBoss(CurStageData, CurPlayer, Platforms, 3 * PlayerRow + 1, services_);
    return;
  }
  const std::int32_t index = HeroIndex();
  const Handle<StageManager> self(this);
  CurPlayer->MoveTo(PlayerPosition(), {.usetime = kMoveSeconds, .callback = [self, index] {
                                         StageManager* stage = self.Get();
                                         if (stage == nullptr) return;
                                         stage->services_.music->PlayEffect("yx_touchnum");
                                         InterAction::IntoPlatform(*stage->CurStageData,
                                                                   *stage->CurPlayer,
                                                                   stage->Platforms, index);
                                       }});
}

void StageManager::MoveSide(bool isleft) {
  IsCanMove = false;
  moving_ = true;
  const float gap = CurStageData->Platform_W * 0.5F;
  switch (MoveRules::MoveSide(*CurStageData, PlayerRow, PlayerSide, isleft)) {
    case MoveRules::Side::Bump:
      CurPlayer->Zhuangqiang(isleft, gap);
      break;
    case MoveRules::Side::Teeter:
      CurPlayer->DiaoXiaQuLa(isleft, gap);
      break;
    case MoveRules::Side::Step:
      Step(isleft);
      break;
  }
}

void StageManager::Step(bool isleft) {
  services_.music->PlayEffect("yx_vimostep");
  PlayerSide += isleft ? -1 : 1;
  const Handle<StageManager> self(this);
  // A step never applies a cell's operation: only landing from below does.
  CurPlayer->MoveTo(PlayerPosition(), {.usetime = kMoveSeconds, .callback = [self] {
                                         if (StageManager* stage = self.Get()) {
                                           stage->IsCanMove = true;
                                           stage->moving_ = false;
                                         }
                                       }});
}

void StageManager::OnDoEffect(const EventData& event) {
  if (event.Name == ENUM_EVENT::DOEFFECT_BEGIN) {
    IsCanMove = false;
  } else if (!IsGameOver) {
    IsCanMove = true;
    moving_ = false;
  }
}

void StageManager::OnGameOver(const EventData&) {
  if (Node* rig = vcam_.Get()) rig->SetActive(false);
  IsCanMove = false;
  IsGameOver = true;
  moving_ = false;
  heldMove_.reset();
}

void StageManager::OnWinBoard(const EventData&) {
  // The map board has a hero of its own: the level's, with its number, would stand beside or
  // under the board through the dimmed sky. The next level makes a new one.
  if (CurPlayer != nullptr) CurPlayer->GetTrans()->SetActive(false);
}

void StageManager::OnPlayerBindPos(const EventData& event) {
  if (PlayerRow != -1) return;
  // Only a column the hero can stand on is taken; anything else would put it off the level.
  if (!event.Data || *event.Data < -1 || *event.Data > 1) {
    Log::Debug("player bind pos ignored: no column -1, 0 or 1");
    return;
  }
  PlayerSide = *event.Data;
  if (CurPlayer != nullptr && CurStageData != nullptr)
    CurPlayer->SetTo(CurStageData->Gap * static_cast<float>(PlayerSide));
}

void StageManager::CalBossValue(std::int32_t row, bool isShowHp) {
  const DataStage& stage = *CurStageData;
  if (row >= stage.MaxLevel - 1) return;
  const auto above = std::find_if(stage.BossRows.begin(), stage.BossRows.end(),
                                  [row](std::int32_t r) { return r > row; });
  if (above == stage.BossRows.end()) return;
  const std::int32_t m = *above;

  // Every value the hero can bring to the monster over the rows in between.
  const ReachableValues::Crossing crossing =
      ReachableValues::Across(stage, {stage.CurHp}, row + 1, m);
  const std::vector<std::int32_t>& values = crossing.values;
  const bool combined = crossing.combined;

  // The three largest distinct values above zero, ascending.
  std::int32_t s0 = 0;
  std::int32_t s1 = 0;
  std::int32_t s2 = 0;
  for (const std::int32_t v : values) {
    if (v == s0 || v == s1 || v == s2 || v <= s0) continue;
    if (v > s2) {
      s0 = s1;
      s1 = s2;
      s2 = v;
    } else if (v > s1) {
      s0 = s1;
      s1 = v;
    } else {
      s0 = v;
    }
  }
  Log::Debug("boss---------: " + std::to_string(s0) + "   " + std::to_string(s1) + "   " +
             std::to_string(s2));

  std::int32_t strength = s2 - 1;
  if (!combined) {
    std::int32_t lo = s0;
    if (lo == 0) lo = s1;
    if (lo == 0) lo = s2 - 1;
    strength = services_.random->Range(lo, s2);
  }

  const std::int32_t index = 3 * m + 1;
  DataGrid* monster = CellAt(index);
  if (monster == nullptr) return;
  monster->Value = strength;
  Log::Debug("boss---------: " + std::to_string(strength));
  if (isShowHp && static_cast<std::size_t>(index) < Platforms.size()) {
    if (const auto& view = Platforms[static_cast<std::size_t>(index)]) view->DoBossHp();
  }
}

Vector3 StageManager::PlayerPosition() const {
  // Row -1 is the ground at height 0, hence the + 1. With Gap 3 and Platform_H 2, column -1 in row
  // 1 is at x = -3, y = 4.
  return {CurStageData->Gap * static_cast<float>(PlayerSide),
          CurStageData->Platform_H * static_cast<float>(PlayerRow + 1), 0.0F};
}

bool StageManager::IsBossRow(std::int32_t row) const {
  return MoveRules::IsBossRow(*CurStageData, row);
}

DataGrid* StageManager::CellAt(std::int64_t index) const {
  return CurStageData->CellAt(index);
}

}  // namespace tobbel
