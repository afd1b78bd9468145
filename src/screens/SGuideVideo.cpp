/*
 * Runs the guide clip until two things have both happened: a pass has ended and a recognition
 * result has arrived. Play starts the clip and a routine that marks the end of each pass; the
 * event handler marks the result. Both then call TestClose, so whichever comes second closes the
 * guide.
 */
#include "screens/SGuideVideo.h"

#include <string>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "app/MusicManager.h"
#include "app/ScreenSettings.h"
#include "platform/frame/Engine.h"
#include "platform/frame/VideoPlayer.h"
#include "platform/scene/Node.h"
#include "screens/UIManager.h"
#include "screens/ViewTipsBottom.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {

void SGuideVideo::Configure(const nlohmann::json& settings) {
  const ScreenSettings s(GetNode(), settings, "SGuideVideo");
  videoPlayer = s.Child<VideoPlayer>("videoPlayer");
}

void SGuideVideo::OnEnable() {
  // OnEnable may run again on a later showing; the flag keeps the subscription single.
  if (shown_) return;
  shown_ = true;
  events_.Listen(ENUM_EVENT::RECOGNITION_RESULT, Listener::Of(this, &SGuideVideo::OnStateChange));
}

void SGuideVideo::ShowTip(const char* text) {
  UIManager* screens = UIManager::Find();
  if (ViewTipsBottom* tips = screens != nullptr ? screens->TipsBottom() : nullptr) {
    tips->ShowTips(text);
  }
}

void SGuideVideo::Play() {
  ShowTip(kTipStand);
  services_.app.music->PlayDialog(kHintStand);
  if (VideoPlayer* video = videoPlayer.Get()) video->Play();
  StartRoutine(OnVideoEnd());
}

Routine SGuideVideo::OnVideoEnd() {
  const VideoPlayer* video = videoPlayer.Get();
  // Without a player a pass counts as one second, so the guide can still close.
  const double length = video != nullptr ? video->Length() : 1.0;
  for (;;) {
    co_await WaitForSeconds(length);
    IsEnd = true;
    OneEndTime = Engine::Current().Time().Time();
    if (TestClose()) co_return;
    services_.app.music->PlayDialog(kHintStand);
  }
}

void SGuideVideo::OnStateChange(const EventData& event) {
  (void)event;  // any result counts: someone is in front of the camera
  IsFindPlayer = true;
  events_.Stop(ENUM_EVENT::RECOGNITION_RESULT, Listener::Of(this, &SGuideVideo::OnStateChange));
  TestClose();
}

bool SGuideVideo::TestClose() {
  if (!IsEnd || !IsFindPlayer) return false;
  // Counted from the last ended pass: with a 20 s clip, a result at 27 s gives 7, while one at 5 s
  // closes the guide at 20 s and gives 0.
  const auto waited = static_cast<float>(Engine::Current().Time().Time() - OneEndTime);
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_LOGIN_VIDEO, "", waited});
  Engine::Current().GetScene().Destroy(&GetNode());
  ShowTip(kTipWave);
  services_.app.music->PlayDialog(kHintWave);
  EventData lock(ENUM_EVENT::RECOGNITION_STATE_CHANGE);
  lock.Data = kLockState;
  EventRegister::Dispatch(lock);
  return true;
}

}  // namespace tobbel
