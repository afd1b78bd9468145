#pragma once

#include "app/EventData.h"
#include "app/EventSubscriptions.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "screens/ScreenServices.h"

namespace tobbel {

class VideoPlayer;

// The guide clip between loading and the first level: it tells the child where to stand (a tip
// and a spoken hint) and plays until at least one pass of the clip has ended and the recognition
// service has reported a result. Then it goes away, asks the child to wave and switches the
// recognition link to its lock-player state (RECOGNITION_STATE_CHANGE with 2).
//
// It listens from the moment it is first shown (the loading screen switches it on), so a result
// that comes during loading counts: the guide then closes at the end of its first pass.
class SGuideVideo : public Behaviour {
 public:
  // What it works with, handed in by whoever makes it (a template's factory).
  void Use(const ScreenServices& services) { services_ = services; }
  static constexpr const char* kTipStand = "请调整位置，让我看到你吧。小心不要撞到桌子和椅子";
  static constexpr const char* kTipWave = "请挥挥手确认主玩家";
  static constexpr const char* kHintStand = "yy_locationtips";
  static constexpr const char* kHintWave = "yy_playerlogin";
  static constexpr int kLockState = 2;

  // Settings: "videoPlayer" (path from this node to the node carrying the VideoPlayer).
  void Configure(const nlohmann::json& settings) override;
  void OnEnable() override;

  void Play();
  void OnStateChange(const EventData& event);
  bool TestClose();
  // The guide clip's player, nullptr when the settings named none.
  [[nodiscard]] VideoPlayer* Clip() const { return videoPlayer.Get(); }

 private:
  ScreenServices services_;
  Routine OnVideoEnd();
  static void ShowTip(const char* text);

  Handle<VideoPlayer> videoPlayer;
  bool IsEnd = false;
  bool IsFindPlayer = false;
  double OneEndTime = 0.0;  // game clock when the last pass ended
  bool shown_ = false;
  EventSubscriptions events_;
};

}  // namespace tobbel
