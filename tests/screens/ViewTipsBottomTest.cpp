/*
 * Checks the bottom tip line from two sides: built from its shipped template under a canvas, and
 * added to a bare node with broken settings. The fixture loads the template and keeps the root
 * node and its component; the tests call ShowTips and HideTips, then read back the node's active
 * flag, the label's text and the bar's width. Those three readings are the whole contract tested
 * here: a hidden line is an inactive root with an empty label, and the bar is sized anew for each
 * tip shown.
 */
#include "screens/ViewTipsBottom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "screens/UpdateTipsPanelComponents.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// 24 characters here and 9 in the next, full-width punctuation included. The bar width test
// multiplies the font size by these counts, so a changed text needs its factor changed there.
constexpr const char* kSeeYou = "请调整位置，让我看到你吧。小心不要撞到桌子和椅子";
constexpr const char* kWave = "请挥挥手确认主玩家";

class ViewTipsBottomTest : public ::testing::Test {
 protected:
  // Templates must be registered before Instantiate can build the screen. A failed ASSERT here
  // keeps the test body from running, which is why the helpers and tests use the label without a
  // null check.
  void SetUp() override {
    test::UseUpdateTipsPanelTemplates();
    Node* canvas = fx.Add("Canvas");
    canvas->AddComponent<Canvas>();
    root = TemplateLoader::Shared().Instantiate("Screens/ViewTipsBottom", canvas);
    ASSERT_NE(root, nullptr);
    tips = root->GetComponent<ViewTipsBottom>();
    ASSERT_NE(tips, nullptr);
    ASSERT_NE(tips->Label(), nullptr);
  }
  [[nodiscard]] std::string Shown() const { return tips->Label()->Value(); }
  [[nodiscard]] float BarWidth() const {
    return root->Find("bar")->GetComponent<LayoutRect>()->Size().x;
  }

  // Declared before the engine, so it is constructed first and destroyed last and also catches
  // errors logged while the template is being built.
  test::LogCapture log;
  test::EngineFixture fx;
  Node* root = nullptr;
  ViewTipsBottom* tips = nullptr;
};

TEST_F(ViewTipsBottomTest, TheShippedLineSitsAtTheBottomCentreHiddenAndEmpty) {
  EXPECT_THAT(log.errors, IsEmpty());
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_EQ(Shown(), "");
  const LayoutRect* bar = root->Find("bar")->GetComponent<LayoutRect>();
  ASSERT_NE(bar, nullptr);
  // The canvas rectangle is centred on the origin, so x = 0 is the middle and y = -540 the bottom
  // edge; the pivot has to lie in the 140 units above that edge.
  const Canvas::Placement placed =
      Canvas::Place({{-960.0F, -540.0F}, {960.0F, 540.0F}}, *bar);  // the 1920x1080 canvas
  EXPECT_FLOAT_EQ(placed.pivot.x, 0.0F) << "centred";
  EXPECT_GT(placed.pivot.y, -540.0F) << "above the bottom edge";
  EXPECT_LT(placed.pivot.y, -400.0F) << "near the bottom edge";
}

TEST_F(ViewTipsBottomTest, ShowTipsShowsTheLineAndANewTipReplacesTheOld) {
  tips->ShowTips(kSeeYou);
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_EQ(Shown(), kSeeYou);
  tips->ShowTips(kWave);
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_EQ(Shown(), kWave);
}

// Matching is by the whole text: a caller can't take down a tip that another has since put up, and
// a shared beginning, as in the last row, is not enough. The empty text hides whatever is shown.
TEST_F(ViewTipsBottomTest, HideTipsHidesOnlyItsOwnTipOrAnyWithTheEmptyText) {
  struct Case {
    const char* what;
    const char* shown;  // nullptr: nothing shown before
    const char* hide;
    bool visible;
    const char* text;
  };
  const Case cases[] = {
      {"another tip", kWave, kSeeYou, true, kWave},
      {"the shown tip", kWave, kWave, false, ""},
      {"the empty text", kWave, "", false, ""},
      {"the empty text with nothing shown", nullptr, "", false, ""},
      {"a tip while nothing is shown", nullptr, kWave, false, ""},
      {"a longer tip starting with the shown one", "请挥挥手", kWave, true, "请挥挥手"},
  };
  for (const Case& c : cases) {
    // Starts each row from the hidden state, so the rows don't depend on their order; the first
    // one leaves its tip up.
    tips->Init();
    if (c.shown != nullptr) tips->ShowTips(c.shown);
    tips->HideTips(c.hide);
    EXPECT_EQ(root->ActiveSelf(), c.visible) << c.what;
    EXPECT_EQ(Shown(), c.text) << c.what;
  }
}

// ShowTips has to wake a node that HideTips made inactive. A frame runs after each call, so the
// state must also survive an engine update, and the repeats catch a line that returns only once.
TEST_F(ViewTipsBottomTest, TheLineComesBackAfterBeingHidden) {
  for (int round = 0; round < 3; ++round) {
    tips->ShowTips(kWave);
    fx.Frames(1);
    EXPECT_TRUE(root->ActiveInHierarchy()) << "round " << round;
    tips->HideTips(kWave);
    fx.Frames(1);
    EXPECT_FALSE(root->ActiveInHierarchy()) << "round " << round;
  }
}

TEST_F(ViewTipsBottomTest, TheBarFollowsTheTextWithinItsLimits) {
  tips->ShowTips(kWave);
  const float wave = BarWidth();
  tips->ShowTips(kSeeYou);
  const float seeYou = BarWidth();
  EXPECT_GT(seeYou, wave);
  // Each Chinese character is about one font size wide; the bar must hold the whole line.
  const float fontSize = static_cast<float>(tips->Label()->FontSize());
  EXPECT_GE(wave, 9.0F * fontSize);
  EXPECT_GE(seeYou, 24.0F * fontSize);
  EXPECT_LE(seeYou, 1920.0F) << "inside the screen";

  tips->ShowTips("Hello, wave!");
  const float latin = BarWidth();
  tips->ShowTips("你好你好你好你好你好你好");  // as many characters
  EXPECT_LT(latin, BarWidth()) << "Latin letters are narrower than Chinese characters";

  // 80 characters already reach the upper limit, so doubling them to 160 must not change the
  // width.
  std::string endless;
  for (int i = 0; i < 80; ++i)
    endless += "好";
  tips->ShowTips(endless);
  const float longest = BarWidth();
  EXPECT_LE(longest, 1920.0F);
  tips->ShowTips(endless + endless);
  EXPECT_FLOAT_EQ(BarWidth(), longest) << "held at the widest";
  tips->ShowTips("");
  const float empty = BarWidth();
  EXPECT_GT(empty, 0.0F);
  // 0xE5 opens a three-byte UTF-8 sequence that ends here, so measuring must stop at the end of
  // the string.
  tips->ShowTips("\xE5");  // a cut character counts as one narrow one
  EXPECT_FLOAT_EQ(BarWidth(), empty) << "held at the narrowest";
}

// Built without the fixture, whose SetUp demands a label. The child "plain" exists but carries no
// Text, while "gone" names no child, so each setting fails in its own way and both are reported,
// text first.
TEST(ViewTipsBottomSettingsTest, AMissingTextIsLoggedAndTheLineStillShowsAndHides) {
  test::LogCapture log;
  test::EngineFixture fx;
  Node* root = fx.Add("ViewTipsBottom");
  root->CreateChild("plain");
  auto* tips = root->AddComponent<ViewTipsBottom>();
  tips->Configure({{"text", "plain"}, {"bar", "gone"}});
  EXPECT_THAT(log.errors, ElementsAre(AllOf(HasSubstr("ViewTipsBottom"), HasSubstr("\"text\""),
                                            HasSubstr("has no Text")),
                                      AllOf(HasSubstr("ViewTipsBottom"), HasSubstr("\"bar\""),
                                            HasSubstr("no child \"gone\""))));
  // Cleared so that the count below covers the second Configure alone.
  log.errors.clear();
  tips->Configure(nlohmann::json::object());
  EXPECT_THAT(log.errors, Contains(HasSubstr("\"text\" is not set")));
  EXPECT_EQ(log.errors.size(), 1U) << "the bar is optional";
  tips->Init();
  EXPECT_FALSE(root->ActiveSelf());
  tips->ShowTips(kWave);
  EXPECT_TRUE(root->ActiveSelf());
  tips->HideTips(kWave);
  EXPECT_TRUE(root->ActiveSelf()) << "without a text, only the empty text hides";
  tips->HideTips("");
  EXPECT_FALSE(root->ActiveSelf());
}

}  // namespace
}  // namespace tobbel
