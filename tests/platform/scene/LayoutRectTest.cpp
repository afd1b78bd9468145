/*
 * Feeds JSON to LayoutRect::Configure and reads the result back through the getters. Members
 * present are taken over, absent ones keep their value, and one malformed member rejects the whole
 * call.
 */
#include "platform/scene/LayoutRect.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tobbel {
namespace {

using Vec2 = LayoutRect::Vec2;

TEST(LayoutRectTest, ConfigureTakesEveryMemberAndKeepsThoseLeftOut) {
  LayoutRect rect;
  // The unknown member "other" is there to show that it is ignored and does not throw.
  rect.Configure(nlohmann::json::parse(R"({"size": [640, 360.5], "anchoredPosition": [-12, 8],
      "anchorMin": [0, 0.25], "anchorMax": [1, 0.75], "pivot": [0, 1], "other": 3})"));
  EXPECT_EQ(rect.Size(), (Vec2{640.0F, 360.5F}));
  EXPECT_EQ(rect.AnchoredPosition(), (Vec2{-12.0F, 8.0F}));
  EXPECT_EQ(rect.AnchorMin(), (Vec2{0.0F, 0.25F}));
  EXPECT_EQ(rect.AnchorMax(), (Vec2{1.0F, 0.75F}));
  EXPECT_EQ(rect.Pivot(), (Vec2{0.0F, 1.0F}));

  rect.Configure(nlohmann::json::parse(R"({"size": [1, 2]})"));
  EXPECT_EQ(rect.Size(), (Vec2{1.0F, 2.0F}));
  EXPECT_EQ(rect.AnchoredPosition(), (Vec2{-12.0F, 8.0F}));
  EXPECT_EQ(rect.Pivot(), (Vec2{0.0F, 1.0F}));

  LayoutRect fresh;  // centred on its parent until a template says otherwise
  fresh.Configure(nlohmann::json::object());
  EXPECT_EQ(fresh.Size(), (Vec2{0.0F, 0.0F}));
  EXPECT_EQ(fresh.AnchorMin(), (Vec2{0.5F, 0.5F}));
  EXPECT_EQ(fresh.AnchorMax(), (Vec2{0.5F, 0.5F}));
  EXPECT_EQ(fresh.Pivot(), (Vec2{0.5F, 0.5F}));
}

TEST(LayoutRectTest, MalformedMemberThrowsNamingItAndChangesNothing) {
  // The size is valid in each case, so only the pivot can cause the throw: too short, too long, no
  // array, a string among the numbers, an object.
  const char* cases[] = {
      R"({"size": [1, 2], "pivot": [1]})",
      R"({"size": [1, 2], "pivot": [1, 2, 3]})",
      R"({"size": [1, 2], "pivot": "middle"})",
      R"({"size": [1, 2], "pivot": [1, "2"]})",
      R"({"size": [1, 2], "pivot": {"x": 1, "y": 2}})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    LayoutRect rect;
    rect.SetSize({5.0F, 6.0F});
    try {
      rect.Configure(nlohmann::json::parse(text));
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      // The quotes are part of the search, so the message has to name the member as it is written
      // in the JSON.
      EXPECT_NE(std::string(e.what()).find("\"pivot\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(rect.Size(), (Vec2{5.0F, 6.0F}));  // the good member before it was not applied
    EXPECT_EQ(rect.Pivot(), (Vec2{0.5F, 0.5F}));
  }
}

}  // namespace
}  // namespace tobbel
