#include "screens/SViewInfo.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "app/ENUM_EVENT.h"
#include "app/EventData.h"
#include "app/EventRegister.h"
#include "app/GamePause.h"
#include "app/Listener.h"
#include "app/MusicManager.h"
#include "app/ScreenSettings.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"

namespace tobbel {

void SViewInfo::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "SViewInfo");
  heartPref = s.Text("heartPref");
  if (const std::optional<float> gap = s.Number("heartGap")) heartGap = *gap;
  heartTrans = s.ChildNode("heartTrans");
  txtTime = s.Child<Text>("txtTime");
}

void SViewInfo::Init() {
  GetNode().SetActive(false);
  // Subscribed here and not on showing, because VIEW_INFO_SHOW has to reach the node while it is
  // hidden.
  events_.Listen(ENUM_EVENT::VIEW_INFO_SHOW, Listener::Of(this, &SViewInfo::OnViewInfoShow));
  events_.Listen(ENUM_EVENT::VIEW_INFO_CLOSE, Listener::Of(this, &SViewInfo::OnViewInfoClose));
  events_.Listen(ENUM_EVENT::GAME_START_GO, Listener::Of(this, &SViewInfo::OnGameStartGo));
  events_.Listen(ENUM_EVENT::GAME_OVER_WIN, Listener::Of(this, &SViewInfo::OnGameOverWin));
  events_.Listen(ENUM_EVENT::GAME_OVER_FAIL, Listener::Of(this, &SViewInfo::OnGameOverFail));
  events_.Listen(ENUM_EVENT::HEART_CHANGE, Listener::Of(this, &SViewInfo::OnHeartChange));
  events_.Listen(ENUM_EVENT::Eff_WIN_FLY_LIGHT, Listener::Of(this, &SViewInfo::OnWinFlyLight));
  SetTimeText(kZeroTime);
}

void SViewInfo::Update() {
  if (!isAddTime) return;
  // The time played: a parent's screen stops the timer while it is open.
  SetTimeText(FormatElapsed(GamePause::PlayedMilliseconds(startTime)));
}

std::string SViewInfo::FormatElapsed(std::int64_t milliseconds) {
  // 3,725,450 ms gives 62 % 60 = 2 minutes, 3725 % 60 = 5 seconds and 450 / 10 = 45 hundredths:
  // "02:05:45". After a full hour the minutes start from 00 again.
  const std::int64_t minutes = (milliseconds / 60000) % 60;
  const std::int64_t seconds = (milliseconds / 1000) % 60;
  const std::int64_t hundredths = (milliseconds % 1000) / 10;
  // Input of zero or more fills eight characters and the terminator. A negative value would bring
  // minus signs into the fields, which is why Update clamps first.
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(minutes),
                static_cast<int>(seconds), static_cast<int>(hundredths));
  return text;
}

void SViewInfo::ShowHeart(int count) {
  // Zero or more is a new total. Any negative number breaks exactly one heart, so -3 costs no more
  // than -1.
  if (count >= 0) {
    DrawHearts(count);
  } else {
    BreakHeart();
  }
}

void SViewInfo::DrawHearts(int count) {
  const auto wanted = static_cast<size_t>(count);
  for (size_t i = 0; i < wanted; ++i) {
    AnimationPlayer* heart = TakeHeart(i);
    if (heart == nullptr) break;  // logged; the hearts that exist are still drawn
    Node& node = heart->GetNode();
    node.SetActive(true);
    // The place follows from the index: with a heartGap of 60, three hearts stand at x 0, 60 and
    // 120.
    node.SetLocalPosition({heartGap * static_cast<float>(i), 0.0F, 0.0F});
    heart->ClearTrack(0);  // the whole heart: its setup pose
  }
  // Surplus hearts are hidden and keep their index: going from 5 to 3 hides numbers 3 and 4, and a
  // later 5 shows them again.
  for (size_t i = wanted; i < listHeart.size(); ++i) {
    if (AnimationPlayer* heart = listHeart[i].Get()) heart->GetNode().SetActive(false);
  }
  // Takes the count asked for even if a heart could not be made, so it may exceed the list;
  // BreakHeart checks the index for that reason.
  CurHeartIndex = count;
}

void SViewInfo::BreakHeart() {
  if (CurHeartIndex <= 0) return;
  if (Node* bar = HeartBar()) {
    TweenSystem& tweens = Engine::Current().Tweens();
    // A shake still running ends first, back where it began, so shakes never drift the bar.
    tweens.Kill(bar, true);
    bar->SetLocalScale(Vector3::One() * kBarPopScale);
    tweens
        .ShakePosition(bar, kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness, false,
                       true)
        .OnComplete([bar] { bar->SetLocalScale(Vector3::One()); });
  }
  CurHeartIndex -= 1;
  services_.app.music->PlayEffect(kLifeMissSound);
  const auto index = static_cast<size_t>(CurHeartIndex);
  if (index < listHeart.size()) {
    if (AnimationPlayer* heart = listHeart[index].Get()) {
      heart->SetAnimation(0, kBreakAnimation, false);
    }
  }
}

AnimationPlayer* SViewInfo::TakeHeart(size_t index) {
  if (index < listHeart.size()) {
    // A slot whose heart is gone falls through and is filled anew below.
    if (AnimationPlayer* heart = listHeart[index].Get()) return heart;
  }
  Node* parent = heartTrans.Get();
  if (parent == nullptr || heartPref.empty()) return nullptr;  // said by Configure
  Node* made = TemplateLoader::Shared().Instantiate(heartPref, parent);
  if (made == nullptr) return nullptr;  // the loader has logged it
  auto* heart = made->GetComponentInChildren<AnimationPlayer>();
  if (heart == nullptr) {
    Log::Error("SViewInfo: heart template " + heartPref + " has no AnimationPlayer");
    Engine::Current().GetScene().Destroy(made);
    return nullptr;
  }
  made->SetName("heart_" + std::to_string(index));
  // A pooled heart destroyed from outside is made again in its own place.
  if (index < listHeart.size()) {
    listHeart[index] = heart;
  } else {
    // Appending puts the heart at its index because DrawHearts asks in rising order and stops at
    // the first failure, so index equals the list's size here.
    listHeart.emplace_back(heart);
  }
  return heart;
}

Node* SViewInfo::HeartBar() const {
  // The bar is the parent of the hearts' container, so shaking or scaling it leaves the hearts'
  // own local positions untouched.
  const Node* trans = heartTrans.Get();
  return trans != nullptr ? trans->Parent() : nullptr;
}

void SViewInfo::SetBarScale(float scale) const {
  if (Node* bar = HeartBar()) bar->SetLocalScale(Vector3::One() * scale);
}

void SViewInfo::SetTimeText(std::string text) const {
  if (Text* t = txtTime.Get()) t->SetValue(std::move(text));
}

void SViewInfo::OnViewInfoShow(const EventData& /*event*/) {
  GetNode().SetActive(true);
}

void SViewInfo::OnViewInfoClose(const EventData& /*event*/) {
  GetNode().SetActive(false);
}

void SViewInfo::OnGameStartGo(const EventData& /*event*/) {
  startTime = Engine::Current().Time().LocalNow();
  isAddTime = true;
  SetTimeText(kZeroTime);
}

void SViewInfo::OnGameOverWin(const EventData& /*event*/) {
  isAddTime = false;
}

void SViewInfo::OnGameOverFail(const EventData& /*event*/) {
  isAddTime = false;
}

void SViewInfo::OnHeartChange(const EventData& event) {
  ShowPills(true);
  SetBarScale(1.0F);
  SetTimeText(kZeroTime);
  if (!event.Data) {
    Log::Debug("SViewInfo: HEART_CHANGE without a count");
    return;
  }
  // A count is a level's start: the last attempt's timer (left by the chooser or starting over)
  // stops here, and the new one starts from zero when play begins.
  if (*event.Data >= 0) isAddTime = false;
  ShowHeart(*event.Data);
}

void SViewInfo::OnWinFlyLight(const EventData& /*event*/) {
  SetBarScale(kBarPopScale);
  SetTimeText("");
  // Also brings CurHeartIndex to 0, so a late negative change finds nothing to break.
  ShowHeart(0);
  // Over the level map the two pills would stand empty: they go until the next level's hearts.
  ShowPills(false);
}

void SViewInfo::ShowPills(bool shown) const {
  for (const char* corner : {"heartCorner", "timeCorner"}) {
    if (Node* n = GetNode().Find(corner)) n->SetActive(shown);
  }
}

}  // namespace tobbel
