#include "stage/SNumbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/scene/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/NumbersText.h"

namespace tobbel {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SNumbersTest : public ::testing::Test, public test::EngineFixture {
 protected:
  SNumbersTest() {
    display = Add("number");
    numbers = display->AddComponent<SNumbers>();
    numbers->Configure(json{{"spriteSet", "N"}, {"Gap", 0.5}, {"SortingOrder", 7}});
    Frames(1);
  }

  char CharOf(const std::string& sprite) const { return test::NumberChar(*numbers, sprite); }
  // What the visible slots read, left to right.
  std::string Shown() const { return test::NumbersShown(*numbers); }

  // The text shown after each of the next frames.
  std::vector<std::string> ShownPerFrame(int frames) {
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      seen.push_back(Shown());
    }
    return seen;
  }

  std::vector<float> SlotXs() const {
    std::vector<float> xs;
    for (const auto* slot : numbers->Slots())
      xs.push_back(slot->GetNode().LocalPosition().x);
    return xs;
  }

  [[nodiscard]] std::size_t Rolls() { return engine.Routines().CountOf(*numbers); }

  Node* display = nullptr;
  SNumbers* numbers = nullptr;
};

TEST_F(SNumbersTest, SlotsAreCentredOnTheDisplayAndSurplusSlotsHide) {
  numbers->SetStr("1+2");
  EXPECT_EQ(Shown(), "1+2");
  EXPECT_THAT(SlotXs(), ElementsAre(0.5F, 0.0F, -0.5F));  // slot 0 is the rightmost
  for (const auto* slot : numbers->Slots())
    EXPECT_EQ(slot->SortingOrder(), 7);

  numbers->SetStr("7");
  EXPECT_EQ(Shown(), "7");
  EXPECT_EQ(numbers->Slots()[0]->GetNode().LocalPosition().x, 0.0F);
  EXPECT_FALSE(numbers->Slots()[1]->GetNode().ActiveSelf());
  EXPECT_FALSE(numbers->Slots()[2]->GetNode().ActiveSelf());
  // Hidden slots keep their pictures.
  EXPECT_EQ(numbers->Slots()[2]->Sprite(), "N_1");

  numbers->SetStr("3456");
  EXPECT_THAT(SlotXs(), ElementsAre(0.75F, 0.25F, -0.25F, -0.75F));
}

TEST_F(SNumbersTest, TextsMapEveryCharacterToItsPicture) {
  struct Case {
    const char* name;
    int num;
    const char* ope;
    std::vector<std::string> sprites;  // slot 0 first
  };
  const Case cases[] = {
      {"operator and digit", 5, "+", {"N_5", "N_plus"}},
      {"two digits, no operator", 12, "", {"N_2", "N_1"}},
      {"negative value", -30, "", {"N_0", "N_3", "N_minus"}},
      {"division", 4, "/", {"N_4", "N_div"}},
      {"multiplication of zero", 0, "*", {"N_0", "N_mul"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    numbers->SetNum(c.num, c.ope);
    std::vector<std::string> sprites;
    for (std::size_t i = 0; i < c.sprites.size(); ++i) {
      sprites.push_back(numbers->Slots()[i]->Sprite());
    }
    EXPECT_THAT(sprites, ElementsAreArray(c.sprites));
    EXPECT_EQ(Shown().size(), c.sprites.size());
  }
}

TEST_F(SNumbersTest, ComparisonTextKeepsBlanksAsEmptySlots) {
  numbers->SetStr("8 < 12");
  EXPECT_EQ(Shown(), "8 < 12");
  const auto& slots = numbers->Slots();
  ASSERT_EQ(slots.size(), 6U);
  EXPECT_EQ(slots[2]->Sprite(), "");
  EXPECT_TRUE(slots[2]->GetNode().ActiveSelf());
  EXPECT_EQ(slots[3]->Sprite(), "N_lt");
  EXPECT_EQ(slots[2]->GetNode().LocalPosition().x, 0.25F);  // still in its place in the row
  numbers->SetStr("5=5");
  EXPECT_EQ(numbers->Slots()[1]->Sprite(), "N_eq");
  numbers->SetStr("9>1");
  EXPECT_EQ(numbers->Slots()[1]->Sprite(), "N_gt");
}

TEST_F(SNumbersTest, AForeignCharacterIsLoggedAndDrawsNothing) {
  test::LogCapture log;
  numbers->SetStr("1x");
  EXPECT_EQ(numbers->Slots()[0]->Sprite(), "");
  EXPECT_EQ(numbers->Slots()[1]->Sprite(), "N_1");
  ASSERT_EQ(log.errors.size(), 1U);
  EXPECT_THAT(log.errors[0], HasSubstr("x"));
}

TEST_F(SNumbersTest, FirstRollShowsAtOnceAndLaterRollsCountUpOnePicturePerFrame) {
  numbers->RollNum(7);
  EXPECT_EQ(Shown(), "7");
  EXPECT_EQ(numbers->PreNum(), 7);
  EXPECT_EQ(Rolls(), 0U);

  numbers->RollNum(12);
  EXPECT_EQ(Shown(), "7");  // nothing moves before the end of the frame
  // The wait ends with the first frame, then the units roll 7 -> 2 in five pictures and the new
  // tens slot takes its digit in one.
  EXPECT_THAT(ShownPerFrame(7), ElementsAre("8", "9", "0", "1", "2", "12", "12"));
  EXPECT_EQ(Rolls(), 0U);
  EXPECT_THAT(SlotXs(), ElementsAre(0.25F, -0.25F));
  EXPECT_EQ(numbers->PreNum(), 7);  // only the first roll sets it
}

TEST_F(SNumbersTest, RollToTheShownValueCostsOnlyTheFirstWait) {
  numbers->RollNum(46);
  numbers->RollNum(46);
  Frames(1);
  EXPECT_EQ(Rolls(), 0U);
  EXPECT_EQ(Shown(), "46");
}

TEST_F(SNumbersTest, RollToFewerDigitsClearsAndHidesTheSurplusSlots) {
  numbers->RollNum(25);
  numbers->RollNum(3);
  // 5 -> 3 wraps round through 9; the tens slot stays until the units are done.
  EXPECT_THAT(ShownPerFrame(8), ElementsAre("26", "27", "28", "29", "20", "21", "22", "23"));
  Frames(1);
  EXPECT_EQ(Shown(), "3");
  EXPECT_EQ(numbers->Slots()[1]->Sprite(), "");
  EXPECT_EQ(numbers->Slots()[0]->GetNode().LocalPosition().x, 0.0F);
  EXPECT_EQ(Rolls(), 0U);
}

TEST_F(SNumbersTest, RollsThatCannotCountShowTheValueAtOnce) {
  struct Case {
    const char* name;
    const char* before;  // shown (by SetStr) after the first roll
    int target;
    int framesToEnd;  // frames until the roll shows the target
    const char* shown;
  };
  const Case cases[] = {
      // The units count 4 -> 7; the tens slot shows a sign, so the value appears whole.
      {"sign in a slot reached by the roll", "+4", 17, 4, "17"},
      {"sign in the units slot", "3-", 25, 1, "25"},
      {"negative target", "12", -12, 0, "-12"},
      {"negative to positive", "-2", 5, 4, "5"},
  };
  numbers->RollNum(0);  // the first roll only shows; every roll below counts
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    numbers->SetStr(c.before);
    numbers->RollNum(c.target);
    if (c.framesToEnd > 0) {
      Frames(c.framesToEnd - 1);
      EXPECT_NE(Shown(), c.shown);
      Frames(1);
    }
    EXPECT_EQ(Shown(), c.shown);
    Frames(12);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Rolls(), 0U);
  }
}

TEST_F(SNumbersTest, NegativeValueStopsARollInProgress) {
  numbers->RollNum(1);
  numbers->RollNum(9);
  Frames(2);
  EXPECT_EQ(Shown(), "3");
  numbers->RollNum(-4);
  EXPECT_EQ(Shown(), "-4");
  Frames(10);
  EXPECT_EQ(Shown(), "-4");
}

TEST_F(SNumbersTest, HidingTheDisplayStopsTheRollWhereItWas) {
  numbers->RollNum(0);
  numbers->RollNum(5);
  Frames(2);
  EXPECT_EQ(Shown(), "2");
  display->SetActive(false);
  Frames(3);
  display->SetActive(true);
  Frames(6);
  EXPECT_EQ(Shown(), "2");
  EXPECT_EQ(Rolls(), 0U);

  // A hidden display cannot roll; it shows the value at once for when it is shown again.
  display->SetActive(false);
  numbers->RollNum(61);
  EXPECT_EQ(Shown(), "61");
}

TEST_F(SNumbersTest, SlotsArePooledAcrossTextsAndRolls) {
  numbers->SetStr("123");
  const std::vector<SpriteRenderer*> first = numbers->Slots();
  numbers->SetStr("4");
  numbers->SetNum(56, "-");
  numbers->RollNum(8);
  numbers->RollNum(12);
  Frames(12);
  EXPECT_EQ(Shown(), "12");
  EXPECT_EQ(numbers->Slots(), first);
  EXPECT_EQ(display->ChildCount(), 3U);
  numbers->SetStr("+1234");
  EXPECT_EQ(numbers->Slots().size(), 5U);
  EXPECT_EQ(display->ChildCount(), 5U);
}

TEST(SNumbersConfigureTest, SpriteSetsComeFromTheTemplateSettings) {
  SNumbers numbers;
  numbers.Configure(json{{"spriteSet", "Number/big"}, {"Gap", 0.3}, {"SortingOrder", 4}});
  EXPECT_EQ(numbers.NumSprits[0], "Number/big_0");
  EXPECT_EQ(numbers.NumSprits[9], "Number/big_9");
  EXPECT_THAT(numbers.OpeSprits,
              ElementsAre("Number/big_plus", "Number/big_minus", "Number/big_mul", "Number/big_div",
                          "Number/big_eq", "Number/big_gt", "Number/big_lt"));
  EXPECT_FLOAT_EQ(numbers.Gap, 0.3F);
  EXPECT_EQ(numbers.SortingOrder, 4);

  // Explicit arrays win over the shorthand.
  json signs = json::array({"p", "m", "t", "d", "e", "g", "l"});
  numbers.Configure(json{{"spriteSet", "S"}, {"OpeSprits", signs}});
  EXPECT_EQ(numbers.NumSprits[3], "S_3");
  EXPECT_EQ(numbers.OpeSprits[6], "l");
  EXPECT_FLOAT_EQ(numbers.Gap, 0.3F);

  // A set of the wrong length is refused whole.
  EXPECT_THROW(numbers.Configure(json{{"spriteSet", "X"}, {"NumSprits", json::array({"a", "b"})}}),
               std::invalid_argument);
  EXPECT_EQ(numbers.NumSprits[3], "S_3");
  EXPECT_THAT(numbers.Slots(), IsEmpty());
}

}  // namespace
}  // namespace tobbel
