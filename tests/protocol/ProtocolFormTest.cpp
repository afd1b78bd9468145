/*
 * Checks that ProtocolForm turns schema texts into item lists, with dashes between items and
 * brackets around nested groups, and that looking up a code yields the parsed form of its raw
 * text.
 */
#include "protocol/ProtocolForm.h"

#include <gtest/gtest.h>

namespace tobbel {
namespace {

ProtocolItem N(const char* name) {
  return ProtocolItem::Named(name);
}
ProtocolItem G(ProtocolSchema inner) {
  return ProtocolItem::Group(std::move(inner));
}

TEST(ProtocolFormTest, ParsesSchemaTexts) {
  struct Case {
    const char* text;
    ProtocolSchema expected;
  };
  // A closing bracket with no opening one is dropped, as "I]-X" shows, and an empty text gives an
  // empty schema.
  const Case cases[] = {
      {"F--F", {N("F"), N("F")}},
      {"[F-[I]]", {G({N("F"), G({N("I")})})}},
      {"I-[F-F-F-F]", {N("I"), G({N("F"), N("F"), N("F"), N("F")})}},
      {"F-F-F-F-I", {N("F"), N("F"), N("F"), N("F"), N("I")}},
      {"IMG", {N("IMG")}},
      {"[I]-F", {G({N("I")}), N("F")}},
      {"I]-X", {N("I"), N("X")}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProtocolForm::SubParse(c.text), c.expected);
  }
  EXPECT_EQ(N("X").kind, ProtocolItem::Kind::Other);
  EXPECT_EQ(N("IMG").kind, ProtocolItem::Kind::Image);
}

TEST(ProtocolFormTest, GetFormKnowsTheEightCodesAndTheRoomCheck) {
  for (std::uint16_t code : {101, 102, 103, 104, 105, 106, 107, 108, 110}) {
    SCOPED_TRACE(code);
    const ProtocolSchema* form = ProtocolForm::GetForm(code);
    ASSERT_NE(form, nullptr);
    // Compares the stored form with a fresh parse of the raw text. The at() call throws if the
    // code has no entry.
    EXPECT_EQ(*form, ProtocolForm::SubParse(ProtocolForm::DicRaw.at(code)));
  }
  EXPECT_TRUE(ProtocolForm::IsParsed);
  // Codes without a form give a null pointer, including 109, which lies between known ones.
  EXPECT_EQ(ProtocolForm::GetForm(100), nullptr);
  EXPECT_EQ(ProtocolForm::GetForm(109), nullptr);
  EXPECT_EQ(ProtocolForm::DicRaw.at(110), "I");
}

}  // namespace
}  // namespace tobbel
