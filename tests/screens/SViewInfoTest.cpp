/*
 * Drives the HUD through the event register and checks its timer text, its row of hearts and the
 * bar that pops and shakes. Showing and hiding, the start of play, heart changes and the end of a
 * level all arrive as events, and the HUD's inner parts are read through test::HudParts.
 * HEART_CHANGE has two meanings: zero or more sets up a level's hearts and stops the timer, while
 * a negative number breaks one heart. Timer tests move the clock by an exact amount and step once;
 * tests of animations and shakes run many frames.
 */
#include "screens/SViewInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/EventData.h"
#include "app/EventRegister.h"
#include "app/GamePause.h"
#include "platform/audio/AudioBackendScope.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "platform/tween/AnimationPlayer.h"
#include "support/EngineFixture.h"
#include "support/GameComponents.h"
#include "support/LogCapture.h"
#include "support/ProgramScreens.h"
#include "support/ScreenParts.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Sends the event by name alone, for those that need no number.
void Post(std::string_view name) {
  EventRegister::Dispatch(name);
}
// A number after the name picks this overload, which HEART_CHANGE needs for its count and
// GAME_OVER_WIN for its stars.
void Post(std::string_view name, std::int32_t data) {
  EventData e(name);
  e.Data = data;
  EventRegister::Dispatch(e);
}

// The shipped HUD under a canvas, initialised as the screen manager does, over a recording
// sound backend.
class SViewInfoTest : public ::testing::Test {
 protected:
  // Init runs as in the program and leaves the HUD hidden, so tests that need frame updates post
  // VIEW_INFO_SHOW first. Records made so far are dropped, so Sounds starts empty.
  SViewInfoTest() {
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    test::RegisterGameComponents();
    Node* canvas = fx.Add("Canvas");
    canvas->AddComponent<Canvas>();
    Node* root = TemplateLoader::Shared().Instantiate("Screens/ViewInfo", canvas);
    if (root != nullptr) hud = root->GetComponent<SViewInfo>();
    if (hud != nullptr) hud->Init();
    audio.ClearRecords();
  }

  [[nodiscard]] Node& Screen() const { return hud->GetNode(); }
  [[nodiscard]] std::string TimeText() const { return test::HudParts(*hud).txtTime->Value(); }
  // The bar is the parent of the node that holds the hearts, so popping or shaking it moves the
  // whole row.
  [[nodiscard]] Node* Bar() const { return test::HudParts(*hud).heartTrans->Parent(); }
  // One entry for each heart ever made, from left to right. Hidden hearts stay in the list as
  // false.
  [[nodiscard]] std::vector<bool> HeartsShown() const {
    std::vector<bool> shown;
    for (const auto& heart : test::HudParts(*hud).listHeart)
      shown.push_back(heart->GetNode().ActiveSelf());
    return shown;
  }
  // The animation on a heart's track 0, "" for its setup pose.
  [[nodiscard]] std::string HeartAnimation(size_t i) const {
    // at() throws for a heart that was never made, which fails the test instead of reading past
    // the list.
    const TrackEntry* entry = test::HudParts(*hud).listHeart.at(i)->GetCurrent(0);
    return entry != nullptr ? entry->Name() : "";
  }
  [[nodiscard]] std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (const AudioRecord& r : audio.Records()) {
      if (r.action == AudioRecord::Action::Play)
        out.push_back(r.clip.substr(r.clip.rfind('/') + 1));
    }
    return out;
  }
  void Seconds(double s) { fx.Seconds(s); }

  // The order of these members matters. The scope refers to audio and so comes after it, and the
  // engine comes later still, so it is destroyed while the recording backend is still in place.
  test::LogCapture logs;
  RecordingAudioBackend audio;
  AudioBackendScope audioScope{audio};
  test::EngineFixture fx;
  SViewInfo* hud = nullptr;
};

TEST_F(SViewInfoTest, TemplateSettingsResolveAndInitHidesWithAZeroTimer) {
  ASSERT_NE(hud, nullptr);
  EXPECT_THAT(logs.errors, IsEmpty());
  EXPECT_EQ(test::HudParts(*hud).heartPref, "Screens/Heart");
  ASSERT_TRUE(test::HudParts(*hud).heartTrans);
  ASSERT_NE(Bar(), nullptr) << "the hearts' parent is the bar that pops and shakes";
  EXPECT_GT(test::HudParts(*hud).heartGap, 0.0F);
  ASSERT_TRUE(test::HudParts(*hud).txtTime);
  EXPECT_EQ(TimeText(), "00:00:00");
  EXPECT_FALSE(Screen().ActiveSelf());
  EXPECT_TRUE(test::HudParts(*hud).listHeart.empty());

  // The heart template carries what breaking a heart plays.
  hud->ShowHeart(1);
  ASSERT_EQ(test::HudParts(*hud).listHeart.size(), 1U);
  EXPECT_TRUE(test::HudParts(*hud).listHeart[0]->HasAnimation(SViewInfo::kBreakAnimation));
  EXPECT_THAT(logs.errors, IsEmpty());
}

TEST_F(SViewInfoTest, MissingNodesAreLoggedAndTheEventsStillArriveSafely) {
  Node* other = fx.Add("Other");
  auto* bare = test::AddWithServices<SViewInfo>(*other, test::ProgramScreens());
  bare->Configure({{"heartPref", "Screens/Heart"}, {"heartTrans", "no/such"}, {"heartGap", 50}});
  // txtTime is not in the settings at all, while heartTrans names a node that does not exist; both
  // are reported, in this order.
  EXPECT_THAT(logs.errors, ElementsAre(HasSubstr("heartTrans"), HasSubstr("txtTime")));
  EXPECT_FALSE(test::HudParts(*bare).heartTrans);
  EXPECT_FALSE(test::HudParts(*bare).txtTime);
  bare->Init();
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  Post(ENUM_EVENT::GAME_START_GO);
  Post(ENUM_EVENT::HEART_CHANGE, 3);
  fx.Frames(2);
  EXPECT_TRUE(test::HudParts(*bare).listHeart.empty()) << "nowhere to put them";
  EXPECT_EQ(test::HudParts(*bare).CurHeartIndex, 3)
      << "the count is kept, so the breaks still count down";
  // With no heart objects to break, the count alone goes from 3 to 2, and the win light then sets
  // it to 0.
  Post(ENUM_EVENT::HEART_CHANGE, -1);
  EXPECT_EQ(test::HudParts(*bare).CurHeartIndex, 2);
  Post(ENUM_EVENT::Eff_WIN_FLY_LIGHT);
  EXPECT_EQ(test::HudParts(*bare).CurHeartIndex, 0);
}

TEST_F(SViewInfoTest, ShowAndCloseEventsShowAndHideTheNode) {
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  EXPECT_TRUE(Screen().ActiveSelf());
  // A second show event must leave the screen shown, not toggle it.
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  EXPECT_TRUE(Screen().ActiveSelf());
  Post(ENUM_EVENT::VIEW_INFO_CLOSE);
  EXPECT_FALSE(Screen().ActiveSelf());
}

TEST_F(SViewInfoTest, TimerReadsMinutesSecondsAndHundredthsOfTheLocalClock) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Away from every hundredth's edge, so the clock's whole milliseconds cannot tip a case.
  const Case cases[] = {
      {0.004, "00:00:00"},
      {0.505, "00:00:50"},
      {75.456, "01:15:45"},
      {600.123, "10:00:12"},
      {59 * 60 + 59.995, "59:59:99"},
      {3600.0 + 75.456, "01:15:45"},  // whole hours are not shown
      {2 * 3600.0 + 5.505, "00:05:50"},
  };
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  fx.Frames(3);  // the clock is not at a whole millisecond any more
  for (const Case& c : cases) {
    Post(ENUM_EVENT::GAME_START_GO);  // each start counts from zero again
    // One jump of the clock and a single step give the exact time since the start, without the sum
    // of many frame lengths.
    fx.clock.Advance(c.seconds);
    fx.engine.Step();
    EXPECT_EQ(TimeText(), c.text) << c.seconds << " s";
  }
}

TEST_F(SViewInfoTest, TimerFreezesAtTheEndOfTheLevelAndRestartsFromZero) {
  // The data is optional because a win carries its stars and a fail carries nothing.
  struct Case {
    std::string_view event;
    std::optional<std::int32_t> data;
  };
  const Case cases[] = {{ENUM_EVENT::GAME_OVER_WIN, 3}, {ENUM_EVENT::GAME_OVER_FAIL, {}}};
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  for (const Case& c : cases) {
    Post(ENUM_EVENT::GAME_START_GO);
    fx.clock.Advance(5.505);
    fx.engine.Step();
    ASSERT_EQ(TimeText(), "00:05:50");
    EventData end(c.event);
    end.Data = c.data;
    EventRegister::Dispatch(end);
    EXPECT_FALSE(test::HudParts(*hud).isAddTime);
    // The HUD stays shown and goes on updating, so a timer that still ran would read about 15 s by
    // now.
    Seconds(10.0);
    EXPECT_EQ(TimeText(), "00:05:50") << c.event << " keeps the last value";
  }
  Post(ENUM_EVENT::GAME_START_GO);
  fx.clock.Advance(1.255);
  fx.engine.Step();
  EXPECT_EQ(TimeText(), "00:01:25");
}

TEST_F(SViewInfoTest, TimerRunsOnlyWhileShownButCountsFromTheStart) {
  Post(ENUM_EVENT::GAME_START_GO);
  Seconds(2.0);
  EXPECT_EQ(TimeText(), "00:00:00") << "hidden: no update";
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  // The 2 s spent hidden and this 1.005 s make 3.005 s, read as 00:03:00. The time is taken from
  // the start of play, not added up over the frames shown.
  fx.clock.Advance(1.005);
  fx.engine.Step();
  EXPECT_EQ(TimeText(), "00:03:00");
}

// A heart count is the start of a level (after the chooser or starting over too): the last
// attempt's time is gone at once and stays gone through the opening until play begins, when
// the new attempt counts from zero. A lost life leaves the timer running.
TEST_F(SViewInfoTest, ALevelsHeartsStopTheLastAttemptsTimerAndALostLifeDoesNot) {
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  fx.Frames(1);
  Post(ENUM_EVENT::GAME_START_GO);
  fx.clock.Advance(2.255);
  fx.engine.Step();
  ASSERT_EQ(TimeText(), "00:02:25");
  // The text drops to zero at once, but the start time is kept. After 0.5 s more the next frame
  // reads 2.255 + 0.5 = 2.755 s.
  Post(ENUM_EVENT::HEART_CHANGE, -1);
  EXPECT_EQ(TimeText(), "00:00:00");
  fx.clock.Advance(0.5);
  fx.engine.Step();
  EXPECT_EQ(TimeText(), "00:02:75") << "a lost life: the next frame has the running time";
  // A count that is not negative also clears isAddTime, so the frames that follow no longer write
  // the running time.
  Post(ENUM_EVENT::HEART_CHANGE, 3);
  EXPECT_EQ(TimeText(), "00:00:00");
  EXPECT_FALSE(test::HudParts(*hud).isAddTime);
  Seconds(6.0);  // the opening flight
  EXPECT_EQ(TimeText(), "00:00:00") << "no old time over the new level's opening";
  // This time passes before play begins and must not count; the first frame after the start still
  // reads zero.
  fx.clock.Advance(0.3);
  Post(ENUM_EVENT::GAME_START_GO);
  EXPECT_EQ(TimeText(), "00:00:00") << "the new attempt's first frame";
  fx.engine.Step();
  EXPECT_EQ(TimeText(), "00:00:00") << "the new attempt's first frame";
  fx.clock.Advance(1.005);
  fx.engine.Step();
  EXPECT_EQ(TimeText(), "00:01:00");
}

// The parents' screen holds play: the timer stands while it is open and goes on from there.
TEST_F(SViewInfoTest, TheTimerStandsStillWhilePlayIsHeld) {
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  fx.Frames(1);
  Post(ENUM_EVENT::GAME_START_GO);
  fx.clock.Advance(2.005);
  fx.engine.Step();
  ASSERT_EQ(TimeText(), "00:02:00");
  // The pause is static state shared by all tests. The checks until it is lifted are EXPECTs,
  // which do not leave the test early, so it is always set back.
  GamePause::Set(true);
  Seconds(3.0);
  EXPECT_EQ(TimeText(), "00:02:00");
  GamePause::Set(false);
  // 2.005 s before the hold and 1.0 s after it give 3.005 s. Counting the 3 s held would read
  // 00:06:00.
  fx.clock.Advance(1.0);
  fx.engine.Step();
  EXPECT_EQ(TimeText(), "00:03:00");
}

TEST_F(SViewInfoTest, WinLightClearsTheTimerAndTheHearts) {
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  Post(ENUM_EVENT::HEART_CHANGE, 3);
  Post(ENUM_EVENT::GAME_START_GO);
  Seconds(3.0);
  Post(ENUM_EVENT::GAME_OVER_WIN, 2);
  // The win has already stopped the timer; this event goes further and empties its text, hides the
  // hearts and sets their count to 0.
  Post(ENUM_EVENT::Eff_WIN_FLY_LIGHT);
  EXPECT_EQ(TimeText(), "");
  EXPECT_THAT(HeartsShown(), ElementsAre(false, false, false));
  EXPECT_EQ(test::HudParts(*hud).CurHeartIndex, 0);
  // The bar takes its popped size in the same call as the event, so no frame is needed before the
  // check.
  EXPECT_EQ(Bar()->LocalScale(), Vector3::One() * SViewInfo::kBarPopScale);
  const auto pillsShown = [&] {
    return Screen().Find("heartCorner")->ActiveSelf() && Screen().Find("timeCorner")->ActiveSelf();
  };
  EXPECT_FALSE(Screen().Find("heartCorner")->ActiveSelf()) << "no empty pill over the map";
  EXPECT_FALSE(Screen().Find("timeCorner")->ActiveSelf());
  // Frames that run after the win light must not write the old time back into the empty text.
  Seconds(2.0);
  EXPECT_EQ(TimeText(), "");
  // A new count undoes what the win light left behind: bar scale, hidden hearts and hidden pills.
  Post(ENUM_EVENT::HEART_CHANGE, 3);
  EXPECT_EQ(Bar()->LocalScale(), Vector3::One()) << "the next level's hearts";
  EXPECT_THAT(HeartsShown(), ElementsAre(true, true, true));
  EXPECT_TRUE(pillsShown()) << "and the pills again";
}

TEST_F(SViewInfoTest, HeartsStandInARowUnderTheirParentInTheirSetupPose) {
  Post(ENUM_EVENT::HEART_CHANGE, 3);
  ASSERT_THAT(HeartsShown(), ElementsAre(true, true, true));
  EXPECT_EQ(test::HudParts(*hud).CurHeartIndex, 3);
  for (size_t i = 0; i < 3; ++i) {
    const Node& heart = test::HudParts(*hud).listHeart[i]->GetNode();
    EXPECT_EQ(heart.Parent(), test::HudParts(*hud).heartTrans.Get());
    // Heart i stands at heartGap times i, so the three are at 0, one gap and two gaps from their
    // parent.
    EXPECT_EQ(heart.LocalPosition(),
              Vector3(test::HudParts(*hud).heartGap * static_cast<float>(i), 0.0F));
    EXPECT_EQ(HeartAnimation(i), "");
  }
  EXPECT_THAT(Sounds(), IsEmpty());
  // Only a lost heart pops and shakes the bar; setting up a level's hearts leaves it still and
  // silent.
  EXPECT_FALSE(fx.engine.Tweens().IsTweening(Bar()));
}

TEST_F(SViewInfoTest, LosingALifeBreaksTheRightmostHeartWithShakeAndSound) {
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  Post(ENUM_EVENT::HEART_CHANGE, 3);
  fx.Frames(1);
  const Vector3 rest = Bar()->LocalPosition();
  // The count goes from 3 to 2, and the new count is also the index of the heart that breaks, the
  // rightmost whole one.
  Post(ENUM_EVENT::HEART_CHANGE, -1);
  EXPECT_EQ(test::HudParts(*hud).CurHeartIndex, 2);
  EXPECT_THAT(Sounds(), ElementsAre(SViewInfo::kLifeMissSound));
  EXPECT_EQ(HeartAnimation(0), "");
  EXPECT_EQ(HeartAnimation(1), "");
  ASSERT_EQ(HeartAnimation(2), SViewInfo::kBreakAnimation);
  EXPECT_FALSE(test::HudParts(*hud).listHeart[2]->GetCurrent(0)->Loop());
  EXPECT_EQ(Bar()->LocalScale(), Vector3::One() * SViewInfo::kBarPopScale);

  // A shake passes close to the resting place again and again, so a single frame proves nothing;
  // one frame more than half a unit away is enough.
  bool moved = false;
  for (int i = 0; i < 50; ++i) {  // most of the shake's second
    fx.Frames(1);
    moved = moved || !Near(Bar()->LocalPosition(), rest, 0.5F);
  }
  EXPECT_TRUE(moved) << "the bar shakes";
  // Past the end of the shake, when position and scale must be exactly what they were before.
  Seconds(0.5);
  EXPECT_EQ(Bar()->LocalPosition(), rest) << "and comes back";
  EXPECT_EQ(Bar()->LocalScale(), Vector3::One());

  // It stays broken: the single play has ended on its last pose (the halves gone).
  Seconds(2.0);
  ASSERT_EQ(HeartAnimation(2), SViewInfo::kBreakAnimation);
  // One completed play with the animation still on the track means that it holds its last pose;
  // the node stays active although its halves are scaled to nothing.
  EXPECT_EQ(test::HudParts(*hud).listHeart[2]->GetCurrent(0)->CompletedPlays(), 1);
  const Node* half = test::HudParts(*hud).listHeart[2]->GetNode().Find("left");
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->LocalScale().x, 0.0F);
  EXPECT_TRUE(test::HudParts(*hud).listHeart[2]->GetNode().ActiveSelf());
}

TEST_F(SViewInfoTest, BreaksInQuickSuccessionLeaveTheBarWhereItWas) {
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  Post(ENUM_EVENT::HEART_CHANGE, 3);
  fx.Frames(1);
  const Vector3 rest = Bar()->LocalPosition();
  Post(ENUM_EVENT::HEART_CHANGE, -1);
  fx.Frames(4);
  ASSERT_FALSE(Near(Bar()->LocalPosition(), rest, 0.5F)) << "the first shake is under way";
  // This shake starts while the bar is displaced. If it took that spot as its resting place, the
  // bar would end up there and drift further with each quick loss.
  Post(ENUM_EVENT::HEART_CHANGE, -1);
  EXPECT_EQ(Bar()->LocalScale(), Vector3::One() * SViewInfo::kBarPopScale);
  Seconds(1.5);
  EXPECT_EQ(Bar()->LocalPosition(), rest);
  EXPECT_EQ(Bar()->LocalScale(), Vector3::One());
  // Two losses take the count from 3 to 1, breaking heart 2 and then heart 1.
  EXPECT_EQ(test::HudParts(*hud).CurHeartIndex, 1);
  EXPECT_EQ(HeartAnimation(1), SViewInfo::kBreakAnimation);
  EXPECT_EQ(HeartAnimation(2), SViewInfo::kBreakAnimation);
  EXPECT_EQ(Sounds().size(), 2U);
}

TEST_F(SViewInfoTest, BreakWithoutAFullHeartDoesNothing) {
  // No count has been set, so there is nothing to break: the number must not fall below 0 and
  // neither sound nor pop may start.
  Post(ENUM_EVENT::HEART_CHANGE, -1);
  EXPECT_EQ(test::HudParts(*hud).CurHeartIndex, 0);
  EXPECT_THAT(Sounds(), IsEmpty());
  EXPECT_FALSE(fx.engine.Tweens().IsTweening(Bar()));
  EXPECT_EQ(Bar()->LocalScale(), Vector3::One());

  // The count runs 2, 1, 0 and stays at 0, so three losses give two sounds.
  Post(ENUM_EVENT::HEART_CHANGE, 2);
  for (int i = 0; i < 3; ++i)
    Post(ENUM_EVENT::HEART_CHANGE, -1);
  EXPECT_EQ(test::HudParts(*hud).CurHeartIndex, 0);
  EXPECT_EQ(Sounds().size(), 2U) << "the third loss had no heart left";
  hud->ShowHeart(-5);
  EXPECT_EQ(test::HudParts(*hud).CurHeartIndex, 0) << "any negative count breaks one heart at most";
}

TEST_F(SViewInfoTest, FewerHeartsHideTheRestAndResetTheShownOnes) {
  Post(ENUM_EVENT::VIEW_INFO_SHOW);
  Post(ENUM_EVENT::HEART_CHANGE, 4);
  for (int i = 0; i < 3; ++i)
    Post(ENUM_EVENT::HEART_CHANGE, -1);  // hearts 3, 2 and 1 break
  Seconds(1.5);
  // This node is looked up once and read again after the reset. That works because the heart is
  // reused, not built anew.
  const Node* half = test::HudParts(*hud).listHeart[1]->GetNode().Find("left");
  ASSERT_EQ(half->LocalScale().x, 0.0F) << "heart 1 is broken";

  // Hearts 0 and 1 are kept and the other two hidden. Heart 1 was broken, so showing it alone is
  // not enough: its animation must be cleared and its halves put back to full size and place,
  // without waiting for a frame.
  Post(ENUM_EVENT::HEART_CHANGE, 2);
  EXPECT_THAT(HeartsShown(), ElementsAre(true, true, false, false));
  EXPECT_EQ(test::HudParts(*hud).CurHeartIndex, 2);
  EXPECT_EQ(HeartAnimation(0), "");
  EXPECT_EQ(HeartAnimation(1), "");
  EXPECT_EQ(half->LocalScale(), Vector3::One()) << "whole again at once";
  EXPECT_EQ(half->LocalPosition(), Vector3::Zero());
}

TEST_F(SViewInfoTest, HeartsArePooled) {
  Post(ENUM_EVENT::HEART_CHANGE, 3);
  // The addresses of the first three players, to prove later that the same objects come back.
  std::vector<const AnimationPlayer*> first;
  for (const auto& heart : test::HudParts(*hud).listHeart)
    first.push_back(heart.Get());
  // Going down to 1 and to 0 only hides hearts. The list keeps its three entries and the next
  // count of 3 shows them again.
  Post(ENUM_EVENT::HEART_CHANGE, 1);
  Post(ENUM_EVENT::HEART_CHANGE, 0);
  Post(ENUM_EVENT::HEART_CHANGE, 3);
  fx.Frames(1);
  ASSERT_EQ(test::HudParts(*hud).listHeart.size(), 3U);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(test::HudParts(*hud).listHeart[i].Get(), first[i]) << "heart " << i << " reused";
  EXPECT_EQ(test::HudParts(*hud).heartTrans->ChildCount(), 3U);

  // Three hearts exist, so two are added behind them and the earlier ones keep their index.
  Post(ENUM_EVENT::HEART_CHANGE, 5);
  ASSERT_EQ(test::HudParts(*hud).listHeart.size(), 5U);
  EXPECT_EQ(test::HudParts(*hud).listHeart[2].Get(), first[2]);
  EXPECT_EQ(test::HudParts(*hud).heartTrans->ChildCount(), 5U) << "only the missing ones are made";
  EXPECT_THAT(HeartsShown(), ElementsAre(true, true, true, true, true));
}

}  // namespace
}  // namespace tobbel
