#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/EventSubscriptions.h"
#include "platform/core/ClockSource.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "screens/ScreenServices.h"

namespace tobbel {
namespace test {
struct HudParts;
}  // namespace test

class AnimationPlayer;
class Node;
class Text;
struct EventData;

// The heads-up display over a running level: the hearts left and the play timer. It only
// listens: the level start shows it, the opening's end starts the timer, a win or a loss stops
// it, every heart count redraws the hearts and every lost life breaks one.
//
// Lifetime: Init (once, by the screen manager) hides the node and registers the listeners for
// the whole run, so hearts and timer follow the events also while the HUD is hidden; only the
// timer's text waits for the node to be shown. Hearts are pooled under heartTrans: made the
// first time a count needs them, then only shown, hidden and reset.
class SViewInfo : public Behaviour {
 public:
  // What it works with, handed in by whoever makes it (a template's factory).
  void Use(const ScreenServices& services) { services_ = services; }
  static constexpr const char* kZeroTime = "00:00:00";
  static constexpr const char* kBreakAnimation = "animation";
  static constexpr const char* kLifeMissSound = "yx_lifemiss";
  // The heart bar grows by this while a heart breaks and while the win's light flies.
  static constexpr float kBarPopScale = 1.2F;
  static constexpr float kShakeSeconds = 1.0F;
  static constexpr float kShakeStrength = 50.0F;
  static constexpr int kShakeVibrato = 10;
  static constexpr float kShakeRandomness = 90.0F;

  // Settings: "heartPref" (template path), "heartTrans" and "txtTime" (child paths of this
  // node), "heartGap" (number). A path that names no node is logged and left unset.
  void Configure(const nlohmann::json& settings) override;
  // The heart and timer pills ("heartCorner", "timeCorner"), hidden while they would be empty.
  void ShowPills(bool shown) const;

  // Hides the HUD, registers the listeners and writes kZeroTime. A second call only hides.
  void Init();
  void Update() override;

  // A count >= 0 shows that many hearts in their whole pose and hides the rest; a negative one
  // breaks the rightmost full heart (with the bar's pop and shake and the sound), if any.
  void ShowHeart(int count);

  // "MM:SS:hh" of an elapsed time: whole hours left out, hundredths truncated.
  [[nodiscard]] static std::string FormatElapsed(std::int64_t milliseconds);

 private:
  ScreenServices services_;
  friend struct test::HudParts;

  void OnViewInfoShow(const EventData& event);
  void OnViewInfoClose(const EventData& event);
  void OnGameStartGo(const EventData& event);
  void OnGameOverWin(const EventData& event);
  void OnGameOverFail(const EventData& event);
  void OnHeartChange(const EventData& event);
  void OnWinFlyLight(const EventData& event);

  void DrawHearts(int count);
  void BreakHeart();
  // Heart i of the pool, made when the pool is shorter; nullptr when it cannot be made.
  AnimationPlayer* TakeHeart(size_t index);
  [[nodiscard]] Node* HeartBar() const;
  void SetBarScale(float scale) const;
  void SetTimeText(std::string text) const;

  std::string heartPref;    // template path of one heart
  Handle<Node> heartTrans;  // the hearts' parent; its parent is the bar that pops and shakes
  float heartGap = 0.0F;    // x distance between neighbouring hearts
  Handle<Text> txtTime;     // the play timer
  LocalDateTime startTime;  // when play began, on the local clock; pauses are left out
  bool isAddTime = false;   // the timer runs
  int CurHeartIndex = 0;    // full hearts shown
  std::vector<Handle<AnimationPlayer>> listHeart;  // every heart made so far, in order
  EventSubscriptions events_;
};

}  // namespace tobbel
