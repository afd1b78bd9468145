// The developers' panel as shipped: SGM finds its three views, the timing read-out starts at two
// zeros, and F1 shows the log and the frame rate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/Diagnostics.h"
#include "app/FrameUtils.h"
#include "platform/device/Log.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "screens/SGM.h"
#include "screens/UpdateTipsPanelComponents.h"
#include "screens/ViewLogLines.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/PressedKeys.h"

namespace tobbel {
namespace {

using ::testing::AnyOf;
using ::testing::EndsWith;
using ::testing::IsEmpty;

// Builds the shipped panel template under a bare canvas, with no other part of the game around it,
// and drives it by frames and scripted keys.
class DebugPanelTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseUpdateTipsPanelTemplates();
    // These values are static and outlive a test, so each test sets them back; otherwise an
    // earlier one's times or frame count would show in the read-outs.
    Diagnostics::debugKeys = false;
    Diagnostics::imgStartTime = 0;
    Diagnostics::imgSentTime = 0;
    Diagnostics::imgRecieveTime = 0;
    FrameUtils::FrameCount = 0;
    FrameUtils::DeltaTime = 0.0F;
    fx.engine.GetInput().SetBackend(&keys);
    Node* canvas = fx.Add("Canvas");
    canvas->AddComponent<Canvas>();
    panel = TemplateLoader::Shared().Instantiate("Screens/DebugPanel", canvas);
    ASSERT_NE(panel, nullptr);
    sgm = panel->GetComponent<SGM>();
    ASSERT_NE(sgm, nullptr);
  }
  void TearDown() override {
    // The keys are destroyed before the engine that points to them, as they are declared after it,
    // so the link is cut here first.
    fx.engine.GetInput().SetBackend(nullptr);
    Diagnostics::debugKeys = false;
  }
  // A missing node or text gives a message naming the path instead of a null access, so a renamed
  // node shows up plainly in the failed comparison.
  [[nodiscard]] std::string TextAt(const char* path) const {
    const Node* n = panel->Find(path);
    const Text* t = n != nullptr ? n->GetComponent<Text>() : nullptr;
    return t != nullptr ? t->Value() : std::string("(no text at ") + path + ")";
  }

  // Comes first so that it also catches errors logged while the engine and panel are set up, which
  // the first test requires to be none.
  test::LogCapture log;
  test::EngineFixture fx;
  test::PressedKeys keys;
  Node* panel = nullptr;
  SGM* sgm = nullptr;
};

TEST_F(DebugPanelTemplateTest, ThePanelResolvesItsViewsAndShowsTwoZerosBeforeAnyFrameWasSent) {
  EXPECT_THAT(log.errors, IsEmpty());
  EXPECT_TRUE(panel->ActiveSelf()) << "the panel runs in every state of the game";
  ASSERT_TRUE(sgm->timeInfoTxt && sgm->LogObj && sgm->FrameInfoObj);
  EXPECT_EQ(sgm->timeInfoTxt.Get()->GetNode().Name(), "timeInfo");
  EXPECT_EQ(sgm->LogObj.Get()->Name(), "LogObj");
  EXPECT_EQ(sgm->FrameInfoObj.Get()->Name(), "FrameInfoObj");
  EXPECT_NE(sgm->LogObj.Get()->GetComponent<ViewLogLines>(), nullptr);
  EXPECT_NE(sgm->FrameInfoObj.Get()->GetComponent<FrameUtils>(), nullptr);
  fx.Frames(1);
  // All three image times were reset to zero in SetUp, so both figures are 0, with two spaces
  // between them.
  EXPECT_EQ(sgm->timeInfoTxt.Get()->Value(), "0  0");
  EXPECT_FALSE(sgm->LogObj.Get()->ActiveSelf());
  EXPECT_FALSE(sgm->FrameInfoObj.Get()->ActiveSelf());
}

TEST_F(DebugPanelTemplateTest, HidingTheTimingNodeLeavesNothingOfThePanelOnScreen) {
  fx.Frames(1);
  sgm->timeInfoTxt.Get()->GetNode().SetActive(false);
  // The read-out's plate sits on the read-out's own node, so no empty plate is left behind.
  for (const auto& child : panel->Children())
    EXPECT_FALSE(child->ActiveSelf()) << child->Name();
}

TEST_F(DebugPanelTemplateTest, F1ShowsTheLatestLogLinesAndTheFrameRate) {
  // SetUp leaves the debug keys off, so they have to be switched on before F1 is pressed.
  Diagnostics::debugKeys = true;
  fx.Frames(1);
  keys.down = {Key::F1};
  fx.Frames(1);
  ASSERT_TRUE(sgm->LogObj.Get()->ActiveSelf());
  ASSERT_TRUE(sgm->FrameInfoObj.Get()->ActiveSelf());
  EXPECT_EQ(TextAt("FrameInfoObj/fps"), "FPS: ") << "until a second has gone by";
  // Written after the log view has opened and read one frame later. Only the end of the text is
  // compared, as earlier lines may stand above it.
  Log::Debug("panel probe line");
  fx.Frames(1);
  EXPECT_THAT(TextAt("LogObj/lines"), EndsWith("panel probe line"));
  // At 60 frames a second 65 frames last about 1.08 s, just past the first full second, after
  // which a number appears. 59 is accepted because summed frame times may round to either side of
  // the second.
  fx.Frames(65);
  EXPECT_THAT(TextAt("FrameInfoObj/fps"), AnyOf("FPS: 60", "FPS: 59"));
}

}  // namespace
}  // namespace tobbel
