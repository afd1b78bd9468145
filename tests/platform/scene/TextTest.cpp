/*
 * Checks that Text::Configure takes over the members given, keeps the others and rejects a bad
 * alignment as a whole.
 */
#include "platform/scene/Text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tobbel {
namespace {

TEST(TextTest, SettingsAndAlignment) {
  Text text;
  text.Configure({{"text", "你好"}, {"fontSize", 40}, {"align", "left"}});
  EXPECT_EQ(text.Value(), "你好");
  EXPECT_EQ(text.FontSize(), 40);
  EXPECT_EQ(text.Align(), Text::Alignment::Left);
  text.Configure({{"align", "center"}});
  EXPECT_EQ(text.Align(), Text::Alignment::Center);
  EXPECT_EQ(text.Value(), "你好") << "members left out keep their value";

  // One value of the right type but unknown, one of the wrong type. The valid text beside it must
  // not be applied either.
  for (const nlohmann::json& bad : {nlohmann::json("middle"), nlohmann::json(1)}) {
    EXPECT_THROW(text.Configure({{"text", "x"}, {"align", bad}}), std::invalid_argument) << bad;
    EXPECT_EQ(text.Value(), "你好") << "nothing applied from " << bad;
  }
}

}  // namespace
}  // namespace tobbel
