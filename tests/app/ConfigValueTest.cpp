/*
 * Pins down which configuration texts the ConfigValue readers accept and what they make of them.
 * Each test runs one table of good texts against expected values and, in most cases, a list of bad
 * texts that must give nullopt. The readers are strict: stray blanks, empty items and trailing
 * characters make the entire text unusable instead of being skipped.
 */
#include "app/ConfigValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Pair = ConfigValue::Pair;
using List = std::vector<std::string>;

TEST(ConfigValueTest, CountsAndRangesReadAsPairs) {
  const struct {
    const char* text;
    Pair pair;
  } cases[] = {
      {"3", {3, 3}},     {"0", {0, 0}},   {"2-4", {2, 4}},
      {"10-3", {10, 3}},  // order is the checker's business, not the reader's
      {"007", {7, 7}},   {"1-1", {1, 1}}, {"2147483647", {2147483647, 2147483647}},
  };
  // Both readers must agree on each text. A single number n reads as the pair {n, n}, so "007"
  // gives {7, 7}.
  for (const auto& c : cases) {
    EXPECT_EQ(ConfigValue::ReadCount(c.text), c.pair) << '"' << c.text << '"';
    EXPECT_EQ(ConfigValue::ReadRange(c.text), c.pair) << '"' << c.text << '"';
  }
}

TEST(ConfigValueTest, MalformedCountsAndRangesAreRefused) {
  // 2147483648 is one more than the largest 32-bit signed value, and the last text is a full-width
  // digit, which does not count as a digit here.
  for (const char* text : {"", "a", "3-", "-3", "1-2-3", " 3", "3 ", "3.5", "+3", "3a", "2--4", "-",
                           "2147483648", "0x10", "３"}) {
    EXPECT_EQ(ConfigValue::ReadCount(text), std::nullopt) << '"' << text << '"';
    EXPECT_EQ(ConfigValue::ReadRange(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(ConfigValueTest, WholeNumbersTakeNoSignNoFractionNoRange) {
  EXPECT_EQ(ConfigValue::ReadWhole("12"), 12);
  EXPECT_EQ(ConfigValue::ReadWhole("0"), 0);
  // "2-3" is good for ReadCount but not here. The last text has nothing but digits, so it is
  // refused for its size.
  for (const char* text : {"", "2-3", "-1", "+1", "1.0", " 1", "1 ", "99999999999"}) {
    EXPECT_EQ(ConfigValue::ReadWhole(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(ConfigValueTest, KeyLists) {
  // An empty list is a valid result, distinct from nullopt; value() would throw on a refused text
  // and fail the test.
  EXPECT_THAT(ConfigValue::ReadKeyList("0").value(), IsEmpty());
  EXPECT_THAT(ConfigValue::ReadKeyList("10-3").value(), ElementsAre("10", "3"));
  EXPECT_THAT(ConfigValue::ReadKeyList("3-9").value(), ElementsAre("3", "9"));
  EXPECT_THAT(ConfigValue::ReadKeyList("2").value(), ElementsAre("2"));
  EXPECT_THAT(ConfigValue::ReadKeyList("1-1").value(), ElementsAre("1", "1")) << "keeps repeats";
  EXPECT_THAT(ConfigValue::ReadKeyList("0-3").value(), ElementsAre("0", "3"))
      << "only a lone 0 means empty";
  for (const char* text : {"", "-", "3-", "-3", "1--2", "1 -2", " 1"}) {
    EXPECT_EQ(ConfigValue::ReadKeyList(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(ConfigValueTest, OperatorLists) {
  const struct {
    const char* text;
    List list;
  } cases[] = {
      {"0", {}},
      {"+", {"+"}},
      {"+,-,*,/", {"+", "-", "*", "/"}},
      {"+|+,-|+,+|-", {"+|+", "-|+", "+|-"}},
      {"*|/", {"*|/"}},
      {"+,+", {"+", "+"}},
  };
  for (const auto& c : cases) {
    // An empty optional never equals a list, so "0" has to yield an empty list and not a refusal.
    EXPECT_EQ(ConfigValue::ReadOperatorList(c.text), c.list) << '"' << c.text << '"';
  }
  // An item is one operator or two joined by "|", so "+|+|+" is one too many, and "0" cannot be
  // mixed with operators.
  for (const char* text :
       {"", ",", "+,", ",+", "+,,-", "+ ,-", "x", "++", "+|", "|+", "+|+|+", "+-", "0,+", "+;-"}) {
    EXPECT_EQ(ConfigValue::ReadOperatorList(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(ConfigValueTest, NameLists) {
  EXPECT_THAT(ConfigValue::ReadNameList("monster_a|monster_b|monster_c").value(),
              ElementsAre("monster_a", "monster_b", "monster_c"));
  EXPECT_THAT(ConfigValue::ReadNameList("boss").value(), ElementsAre("boss"));
  EXPECT_THAT(ConfigValue::ReadNameList("0").value(), ElementsAre("0")) << "0 is a name here";
  for (const char* text : {"", "|", "a|", "|a", "a||b", "a b", "a| b"}) {
    EXPECT_EQ(ConfigValue::ReadNameList(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(ConfigValueTest, DecimalsUseAPointAsSeparator) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"2.4", 2.4F}, {"0.6", 0.6F},   {"2.2", 2.2F},     {"3", 3.0F},
      {"0", 0.0F},   {"-0.5", -0.5F}, {"10.25", 10.25F},
  };
  for (const auto& c : cases) {
    // Compared without tolerance: the reader must round to the same float as the compiler does for
    // the literal.
    EXPECT_EQ(ConfigValue::ReadDecimal(c.text), c.value) << '"' << c.text << '"';
  }
  // Exponents, "inf", "nan" and hexadecimal floats are forms that strtof would take, but a
  // configuration decimal may not use them.
  for (const char* text : {"", "2,4", "2.", ".5", "2.4.1", " 2.4", "2.4 ", "+2.4", "1e3", "inf",
                           "nan", "0x1p3", "-", "2.4f", "--1"}) {
    EXPECT_EQ(ConfigValue::ReadDecimal(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace tobbel
