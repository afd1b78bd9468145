#include "screens/SViewWin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <type_traits>

#include "app/ConfigValue.h"
#include "app/DataManager.h"
#include "app/DataPlayer.h"
#include "app/ENUM_EVENT.h"
#include "app/EffectManager.h"
#include "app/EventRegister.h"
#include "app/LEVEL_PARAM_KEY.h"
#include "app/Listener.h"
#include "app/MusicManager.h"
#include "app/NAME_CONFIG.h"
#include "flow/GameManager.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/frame/Engine.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/tween/AnimationPlayer.h"
#include "screens/SViewMapLevelPoint.h"
#include "screens/SViewMapLevelStar.h"
#include "screens/ScreenSettings.h"
#include "usagelog/DataLogManagerForCore.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"

namespace tobbel {
namespace {

constexpr double kPi = std::numbers::pi;
// The path's angle at each index: x follows the sine of all eight, y climbs with the first four.
constexpr std::array<double, 8> kAngles = {-kPi / 2, -kPi / 6, 0.0, kPi / 6,
                                           kPi / 2,  kPi / 6,  0.0, -kPi / 6};

// Floor division and modulo, so that an index below 0 (a broken table) still lands on the path
// instead of outside the angle table.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
  const std::int32_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
std::size_t FloorMod(std::int32_t a, std::int32_t b) {
  return static_cast<std::size_t>(a - (FloorDiv(a, b) * b));
}

std::int32_t WholeNumber(std::optional<std::string_view> text) {
  // A number that does not parse is the config checker's to report; here it reads as 0.
  return text ? ConfigValue::ReadWhole(*text).value_or(0) : 0;
}

// A map element's node: a view's, or the scenery group itself.
Node& NodeOf(Node& group) {
  return group;
}
Node& NodeOf(Component& view) {
  return view.GetNode();
}
// The element on a new template's root: its view component, or the root for a scenery group.
template <class View>
View* ViewOn(Node& root) {
  if constexpr (std::is_same_v<View, Node>) {
    return &root;
  } else {
    return root.GetComponent<View>();
  }
}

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
  events_.Listen(ENUM_EVENT::GAME_OVER_WIN, Listener::Of(this, &SViewWin::OnGameOverWin));
}

void SViewWin::OnGameOverWin(const EventData& event) {
  AddStarCount = event.Data.value_or(0);
  GetNode().SetActive(true);
}

void SViewWin::OnEnable() {
  jumpTaken_ = false;
  MusicManager::Ins().PlayEffect("yx_pass");
  StartRoutine(WaitForEffect());
  if (Node* n = boardCan.Get()) n->SetActive(false);
  if (Node* n = playerBar.Get()) {
    // A shake cut short by an earlier hiding ends where it began.
    Engine::Current().Tweens().Kill(n, true);
    n->SetActive(false);
  }
  if (AnimationPlayer* banner = eff.Get()) {
    banner->GetNode().SetActive(true);
    banner->SetAnimation(0, kBannerIn, false);
    banner->AddAnimation(0, kBannerLoop, true, 0.0F);
  }
  if (Node* hero = player.Get()) Engine::Current().Tweens().Kill(hero);
  BuildMapStar();
}

void SViewWin::OnDisable() {
  ListenToJump(false);
}

void SViewWin::ListenToJump(bool listen) {
  const Listener listener = Listener::Of(this, &SViewWin::OnActionMove);
  if (listen) {
    events_.Listen(ENUM_EVENT::ACTION_UP, listener);
  } else {
    events_.Stop(ENUM_EVENT::ACTION_UP, listener);
  }
}

void SViewWin::OnActionMove(const EventData& event) {
  (void)event;
  if (jumpTaken_) return;
  jumpTaken_ = true;
  StartRoutine(StartNextPlay());
}

Routine SViewWin::StartNextPlay() {
  DataLogManagerForCore::Ins().SendMsm(DATALOG_MSM_FOR_CORE::EVENT,
                                       {std::string(LOG_EVENT_ID_FOR_CORE::LOGE_START_BTN)});
  MusicManager::Ins().PlayEffect("yx_confirm");
  if (AnimationPlayer* ani = playerAni.Get()) ani->SetAnimation(0, kHeroJump, false);
  co_await WaitForSeconds(kStepSeconds);
  if (AnimationPlayer* ani = playerAni.Get()) ani->SetAnimation(0, kHeroIdle, true);
  GameManager::Instance().Start();
  GetNode().SetActive(false);
}

// ---- map

Vector3 SViewWin::GetOnePos(std::int32_t index) {
  const double along = kAngles[FloorMod(index, 4)] + (FloorDiv(index, 4) * kPi);
  return {static_cast<float>(std::sin(kAngles[FloorMod(index, 8)])) * kPathWidth,
          static_cast<float>(along) * kPathRise * kPathWidth, 0.0F};
}

float SViewWin::GetFacing(std::int32_t index) {
  return FloorMod(FloorDiv(index, 4), 2) == 0 ? 1.0F : -1.0F;
}

void SViewWin::FaceHero(std::int32_t index) const {
  const AnimationPlayer* ani = playerAni.Get();
  if (ani == nullptr || ani->GetNode().Parent() == nullptr) return;
  ani->GetNode().Parent()->SetLocalScale({GetFacing(index), 1.0F, 1.0F});
}

void SViewWin::MoveHero(Vector3 target) const {
  if (Node* hero = player.Get()) hero->SetPosition(target);
}

template <class View>
View* SViewWin::TakeView(std::deque<Handle<View>>& pool, std::vector<Handle<View>>& inUse,
                         const std::string& prefab, const char* what) {
  View* view = nullptr;
  while (view == nullptr && !pool.empty()) {
    view = pool.front().Get();
    pool.pop_front();
  }
  if (view == nullptr) {
    Node* parent = mapCan.Get();
    Node* made = parent == nullptr || prefab.empty()
                     ? nullptr
                     : TemplateLoader::Shared().Instantiate(prefab, parent);
    if (made == nullptr) {
      Log::Error(std::string("SViewWin: cannot make a map ") + what + " from \"" + prefab + "\"");
      return nullptr;
    }
    view = ViewOn<View>(*made);
    if (view == nullptr) {
      Log::Error(std::string("SViewWin: the map ") + what + " \"" + prefab +
                 "\" carries no view of its kind");
      Engine::Current().GetScene().Destroy(made);
      return nullptr;
    }
  }
  NodeOf(*view).SetActive(true);
  inUse.emplace_back(view);
  return view;
}

SViewMapLevelPoint* SViewWin::GetOnePoint() {
  return TakeView(poolPoint, listPoint, pointPref, "point");
}

SViewMapLevelStar* SViewWin::GetOneStar() {
  return TakeView(poolStar, listStar, starPref, "star");
}

Node* SViewWin::GetOneBgGroup1() {
  return TakeView(poolGroup1, listGroup1, bgGroup1, "scenery group");
}

Node* SViewWin::GetOneBgGroup2() {
  return TakeView(poolGroup2, listGroup2, bgGroup2, "scenery group");
}

void SViewWin::ResetMapStar() {
  const auto back = [](auto& inUse, auto& pool) {
    for (const auto& element : inUse) {
      auto* alive = element.Get();
      if (alive == nullptr) continue;
      NodeOf(*alive).SetActive(false);
      pool.push_back(element);
    }
    inUse.clear();
  };
  back(listPoint, poolPoint);
  back(listStar, poolStar);
  back(listGroup1, poolGroup1);
  back(listGroup2, poolGroup2);
}

void SViewWin::BuildBgGroup(std::int32_t index, float y) {
  if (index % 4 != 0) return;
  Node* group = index % 8 == 0 ? GetOneBgGroup2() : GetOneBgGroup1();
  if (group != nullptr) group->SetLocalPosition({0.0F, y, 0.0F});
}

SViewWin::LevelInfo SViewWin::ReadLevel(std::string_view level) {
  const DataManager& config = DataManager::Instance();
  const auto value = [&](std::string_view column) {
    return config.GetValue(NAME_CONFIG::LEVEL, level, column);
  };
  LevelInfo info;
  if (const auto name = value(LEVEL_PARAM_KEY::NAME)) info.name = std::string(*name);
  info.starCount = WholeNumber(value(LEVEL_PARAM_KEY::STAR_COUNT));
  info.starPoint = WholeNumber(value(LEVEL_PARAM_KEY::STAR_POINT));
  if (const auto next = value(LEVEL_PARAM_KEY::NEXT_LEVEL)) info.nextLevel = std::string(*next);
  return info;
}

void SViewWin::BuildMapStar() {
  ResetMapStar();
  const DataPlayer& progress = GameManager::Instance().voPlayer;
  const LevelInfo current = ReadLevel(progress.level);
  const std::int32_t hero = current.starPoint + progress.starCount;
  FaceHero(hero);
  const bool skip = current.starCount > kSkipAboveStars;

  // The first element placed sits at local y 0; the map stops at the first one above maxY.
  std::optional<float> offset;
  const auto placeAt = [&](std::int32_t index) -> std::optional<Vector3> {
    const Vector3 p = GetOnePos(index);
    if (!offset) offset = -p.y;
    const float y = p.y + *offset;
    if (y > maxY) return std::nullopt;
    BuildBgGroup(index, y);
    return Vector3{p.x, y, p.z};
  };

  // A level met twice means a loop in NEXT_LEVEL: the walk ends there rather than forever.
  std::set<std::string, std::less<>> walked;
  std::string key = progress.level;
  while (walked.insert(key).second) {
    const LevelInfo level = key == progress.level ? current : ReadLevel(key);
    const std::int32_t d = level.starPoint;
    if (!(skip && d < hero)) {
      const std::optional<Vector3> at = placeAt(d);
      if (!at) return;
      if (SViewMapLevelPoint* point = GetOnePoint()) {
        point->GetNode().SetLocalPosition(*at);
        point->SetColor(d <= hero);
        point->SetName(level.name);
        if (d == hero) MoveHero(point->GetNode().Position());
      }
    }
    for (std::int32_t k = 1; k <= level.starCount; ++k) {
      const std::int32_t j = d + k;
      if (skip && j < hero) continue;
      const std::optional<Vector3> at = placeAt(j);
      if (!at) return;
      if (SViewMapLevelStar* star = GetOneStar()) {
        star->GetNode().SetLocalPosition(*at);
        star->GetNode().SetLocalScale({GetFacing(j), 1.0F, 1.0F});
        star->SetState(j <= hero, false);
        if (j == hero) MoveHero(star->GetNode().Position());
      }
    }
    if (level.nextLevel == "0") return;
    key = level.nextLevel;
  }
}

// ---- the win routine

void SViewWin::FlyBloom(Vector3 target, float seconds) const {
  // SW and SH are the canvas's reference size (in its units, whatever the window), so the blooms
  // always set out near the top-left corner of the laid-out screen.
  constexpr auto kWidth = static_cast<std::int32_t>(Canvas::kReferenceResolution.x);
  constexpr auto kHeight = static_cast<std::int32_t>(Canvas::kReferenceResolution.y);
  const std::int32_t r1 = Random::Shared().Range(50, 100);
  const std::int32_t r2 = Random::Shared().Range(50, 100);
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

  const DataPlayer before = GameManager::Instance().voPlayer;
  const LevelInfo level = ReadLevel(before.level);
  std::int32_t indexP = level.starPoint + before.starCount;
  const std::int32_t needStar = level.starCount;
  const std::int32_t tarStar = std::min(needStar, before.starCount + AddStarCount);
  // Positions in listStar of the stars to light, and the next level's point in listPoint, for
  // both ways BuildMapStar lays the map out.
  std::int32_t start = before.starCount;
  std::int32_t end = tarStar;
  std::size_t nextPointIndex = 1;
  if (needStar > kSkipAboveStars && before.starCount != 0) {
    start = 1;
    end = tarStar - before.starCount + 1;
    nextPointIndex = 0;
  }
  // Stars above maxY were never placed: nothing lights there and the hero does not go there.
  const auto starAt = [this](std::int32_t i) -> SViewMapLevelStar* {
    if (i < 0 || static_cast<std::size_t>(i) >= listStar.size()) return nullptr;
    return listStar[static_cast<std::size_t>(i)].Get();
  };

  for (std::int32_t i = start; i < end; ++i) {
    if (starAt(i) == nullptr) continue;
    if (i == start) {
      MusicManager::Ins().PlayEffect("yx_light");
      const Vector3 target = starAt(i)->GetNode().Position();
      FlyBloom(target, kFirstBloomSeconds);
      FlyBloom(target, static_cast<float>(kStepSeconds));
      co_await WaitForSeconds(kStepSeconds);
    }
    MusicManager::Ins().PlayEffect("yx_fillstar");
    if (SViewMapLevelStar* star = starAt(i)) star->SetState(true, true);
    co_await WaitForSeconds(kStepSeconds);
  }

  if (AnimationPlayer* ani = playerAni.Get()) ani->SetAnimation(0, kHeroJump, true);
  for (std::int32_t i = start; i < end; ++i) {
    const SViewMapLevelStar* star = starAt(i);
    if (star == nullptr) continue;
    if (Node* hero = player.Get()) {
      Engine::Current().Tweens().Move(hero, star->GetNode().Position(),
                                      static_cast<float>(kStepSeconds));
    }
    co_await WaitForSeconds(kJumpSeconds);
    ++indexP;
    FaceHero(indexP);
  }

  if (needStar == tarStar && needStar != 0 && nextPointIndex < listPoint.size()) {
    if (const SViewMapLevelPoint* next = listPoint[nextPointIndex].Get()) {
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
  co_await WaitForSeconds(kBarShakeSeconds);

  GameManager& game = GameManager::Instance();
  bool allFinished = false;
  if (needStar == tarStar) {
    allFinished = level.nextLevel == "0";
    game.voPlayer.level = allFinished ? std::string(DataPlayer::kFirstLevel) : level.nextLevel;
    game.voPlayer.starCount = 0;
  } else {
    game.voPlayer.starCount = tarStar;
  }
  game.SaveData();

  if (allFinished) {
    EventRegister::Dispatch(ENUM_EVENT::GAME_OVER_ALL);
    GetNode().SetActive(false);
  } else {
    ListenToJump(true);
  }
}

}  // namespace tobbel
