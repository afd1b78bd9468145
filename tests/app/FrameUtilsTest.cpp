/*
 * Tests the frame rate readout by stepping an engine on a clock the test moves itself, until the
 * component writes a new text. The component sums frames and real time in static counters and sets
 * them back to zero at a readout, about once a second, so the counters must be cleared before each
 * test. Other tests follow its text target: found by child path, found late, missing or destroyed.
 */
#include "app/FrameUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::AnyOf;
using ::testing::Eq;
using ::testing::IsEmpty;

// The counters are shared by every instance and outlive a test.
void ResetCounters() {
  // A count or time left by another test would be added to the next readout and falsify it.
  FrameUtils::FrameCount = 0;
  FrameUtils::DeltaTime = 0.0F;
  FrameUtils::FrameRate = 0;
}

// Steps at a fixed rate until the text changes; returns the real seconds the engine measured
// for the frames stepped.
double StepUntilShown(test::EngineFixture& f, const Text& text, double step, int limit = 1000) {
  // The clock moves before the step, because the step measures the time since the one before. The
  // limit ends the loop if no readout comes; the text is then unchanged and the caller's check
  // fails.
  double seconds = 0.0;
  const std::string before = text.Value();
  for (int i = 0; i < limit && text.Value() == before; ++i) {
    f.clock.Advance(step);
    f.engine.Step();
    seconds += f.engine.Time().UnscaledDeltaTime();
  }
  return seconds;
}

// Takes the engine as a base class, so tests can call Add and Frames directly and pass themselves
// as the fixture.
class FrameUtilsTest : public ::testing::Test, public test::EngineFixture {
 protected:
  void SetUp() override {
    ResetCounters();
    Frames(1);  // the clock's opening frame
  }
};

TEST(FrameUtilsRateTest, SteadyRatesShowTheTruncatedCountOnTheFirstFrameAfterASecond) {
  struct Case {
    int fps;
    std::string shown[2];
  };
  // Two texts are allowed because 1/60 has no exact binary form. A rate that comes out a hair
  // under 60 is cut to 59, not rounded.
  const Case cases[] = {
      {60, {"FPS: 60", "FPS: 59"}},
      {30, {"FPS: 30", "FPS: 29"}},
      {25, {"FPS: 25", "FPS: 24"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fps);
    ResetCounters();
    // In place from the engine's very first frame, which has no duration yet.
    test::EngineFixture f;
    Node* node = f.Add("Fps");
    auto* text = node->AddComponent<Text>();
    node->AddComponent<FrameUtils>()->Txt = text;
    const double step = 1.0 / c.fps;
    for (int readout = 0; readout < 3; ++readout) {
      SCOPED_TRACE(readout);
      // A steady rate gives the same text again, and StepUntilShown waits for a change, so the
      // text is blanked before each readout.
      text->SetValue("");
      const double seconds = StepUntilShown(f, *text, step);
      EXPECT_THAT(text->Value(), AnyOf(Eq(c.shown[0]), Eq(c.shown[1])));
      // The first frame past a full second: one frame fewer would not have reached it.
      EXPECT_GT(seconds, 1.0 - 1e-6);
      // At 25 frames a second the step is 0.04 s, so the measured time has to lie between 1.0 and
      // 1.04 s, with a small margin for rounding.
      EXPECT_LE(seconds - step, 1.0 + 1e-6);
      EXPECT_EQ("FPS: " + std::to_string(FrameUtils::FrameRate), text->Value());
      EXPECT_EQ(FrameUtils::FrameCount, 0);
      EXPECT_EQ(FrameUtils::DeltaTime, 0.0F);
    }
  }
}

// At a quarter of the speed, a second of game time takes 240 frames. Counting game time would
// therefore show about 240, well within the 600 steps allowed.
TEST_F(FrameUtilsTest, MeasuresRealTimeNotGameTime) {
  engine.Time().SetTimeScale(0.25F);
  Node* node = Add("Fps");
  auto* text = node->AddComponent<Text>();
  node->AddComponent<FrameUtils>()->Txt = text;
  StepUntilShown(*this, *text, 1.0 / 60, 600);
  EXPECT_THAT(text->Value(), AnyOf(Eq("FPS: 60"), Eq("FPS: 59")));
}

TEST_F(FrameUtilsTest, TextIsFoundByChildPathFromTheSettings) {
  Node* node = Add("Debug");
  Node* holder = node->CreateChild("Panel")->CreateChild("Fps");
  auto* text = holder->AddComponent<Text>();
  node->CreateChild("Fps")->AddComponent<Text>();  // same name, wrong place
  auto* fps = node->AddComponent<FrameUtils>();
  fps->Configure({{"Txt", "Panel/Fps"}});
  EXPECT_EQ(fps->Txt.Get(), text);
  StepUntilShown(*this, *text, 1.0 / 60, 600);
  EXPECT_THAT(text->Value(), AnyOf(Eq("FPS: 60"), Eq("FPS: 59")));
}

// The path leads nowhere when it is configured, and that alone is no error. The target is looked
// up again later, once the child is there.
TEST_F(FrameUtilsTest, TextPathMayResolveOnlyOnceChildrenExist) {
  test::LogCapture logs;
  Node* node = Add("Debug");
  auto* fps = node->AddComponent<FrameUtils>();
  fps->Configure({{"Txt", "Fps"}});
  EXPECT_FALSE(fps->Txt);
  auto* text = node->CreateChild("Fps")->AddComponent<Text>();
  StepUntilShown(*this, *text, 1.0 / 60, 600);
  EXPECT_EQ(fps->Txt.Get(), text);
  EXPECT_THAT(text->Value(), AnyOf(Eq("FPS: 60"), Eq("FPS: 59")));
  EXPECT_THAT(logs.errors, IsEmpty());
}

TEST_F(FrameUtilsTest, MissingTextIsReportedAndTheRateStillMeasured) {
  test::LogCapture logs;
  Node* node = Add("Debug");
  auto* fps = node->AddComponent<FrameUtils>();
  fps->Configure({{"Txt", "Nowhere"}});
  // 70 frames at 60 a second pass one full second, enough for one readout. The missing text may be
  // reported once, not once per frame.
  Frames(70);
  EXPECT_THAT(FrameUtils::FrameRate, AnyOf(Eq(60), Eq(59)));
  ASSERT_EQ(logs.errors.size(), 1U);
  EXPECT_THAT(logs.errors[0], ::testing::HasSubstr("Nowhere"));
}

TEST_F(FrameUtilsTest, DestroyedTextIsNoLongerWritten) {
  Node* node = Add("Fps");
  Node* holder = Add("Holder");
  node->AddComponent<FrameUtils>()->Txt = holder->AddComponent<Text>();
  // The holder goes at the end of the first frame stepped below, long before the readout is due.
  engine.GetScene().Destroy(holder);
  Frames(70);  // would write through a dangling pointer
  EXPECT_THAT(FrameUtils::FrameRate, AnyOf(Eq(60), Eq(59)));
}

}  // namespace
}  // namespace tobbel
