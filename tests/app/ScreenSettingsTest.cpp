/*
 * Checks how settings are read from a JSON object for a named owner on a screen node: child nodes,
 * components on those children, texts and numbers. The tests walk tables of cases, build a new
 * ScreenSettings for each row, and compare both the value returned and the errors logged. A
 * setting that cannot be used must give an empty result and exactly one error line, while an
 * optional child that is simply absent gives no line. The fixture holds the node tree and the log
 * capture for the whole table, so the captured errors are cleared before each row.
 */
#include "app/ScreenSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Matched inside the log line, so a row proves that the owner passed in reaches the message.
constexpr const char* kOwner = "SViewProbe";
constexpr const char* kKey = "target";

// A screen "Screen" with "plain" (no component) and "plain/label" (a Text) below it.
class ScreenSettingsTest : public ::testing::Test {
 protected:
  ScreenSettingsTest() {
    screen = fx.Add("Screen");
    Node* plain = screen->CreateChild("plain");
    label = plain->CreateChild("label");
    label->AddComponent<Text>();
  }

  // Every broken setting is one line naming the owner, the screen's node and the key.
  void ExpectOneLine(const char* why) const {
    // ElementsAre with a single matcher also fixes the count: no line or two lines fail as surely
    // as a wrong one. AllOf wants the three parts in that same line, for instance SViewProbe at
    // Screen, then "target" in quotes, then the reason.
    EXPECT_THAT(logs.errors,
                ElementsAre(AllOf(HasSubstr(std::string(kOwner) + " at Screen"),
                                  HasSubstr(std::string("\"") + kKey + "\""), HasSubstr(why))));
  }

  // Declared before the engine, so it is in place while the engine and the tree are built and
  // outlives them.
  test::LogCapture logs;
  test::EngineFixture fx;
  Node* screen = nullptr;
  Node* label = nullptr;
};

// Names the call a row makes. The two Text readers return a component and not a node, which the
// switch evens out.
enum class Reader { ChildNode, OptionalChildNode, ChildText, OptionalChildText };

struct PathCase {
  const char* name;
  Reader reader;
  nlohmann::json settings;
  // Null with a null reason is a valid outcome too: an optional setting that is absent finds
  // nothing and reports nothing.
  const char* found;  // path below the screen of the node expected, or nullptr
  const char* why;    // part of the one log line expected, or nullptr for none
};

TEST_F(ScreenSettingsTest, ChildPathsResolveOrAreLoggedOnceWithOwnerAndKey) {
  // An object without the key, unlike the default-made json in one row, which is a JSON null and
  // no object at all. Both must be reported as not set.
  const nlohmann::json none = nlohmann::json::object();
  const PathCase cases[] = {
      {"node found deep", Reader::ChildNode, {{kKey, "plain/label"}}, "plain/label", nullptr},
      {"node absent", Reader::ChildNode, none, nullptr, "is not set"},
      {"settings not an object", Reader::ChildNode, nlohmann::json(), nullptr, "is not set"},
      {"node path not a text", Reader::ChildNode, {{kKey, 3}}, nullptr, "is not a child path"},
      {"node path empty", Reader::ChildNode, {{kKey, ""}}, nullptr, "is empty"},
      {"node leads nowhere",
       Reader::ChildNode,
       {{kKey, "plain/gone"}},
       nullptr,
       "names no child \"plain/gone\""},
      {"optional node found", Reader::OptionalChildNode, {{kKey, "plain"}}, "plain", nullptr},
      {"optional node absent", Reader::OptionalChildNode, none, nullptr, nullptr},
      {"optional node not a text",
       Reader::OptionalChildNode,
       {{kKey, true}},
       nullptr,
       "is not a child path"},
      {"optional node empty", Reader::OptionalChildNode, {{kKey, ""}}, nullptr, "is empty"},
      {"optional node leads nowhere",
       Reader::OptionalChildNode,
       {{kKey, "gone"}},
       nullptr,
       "names no child \"gone\""},
      {"component found", Reader::ChildText, {{kKey, "plain/label"}}, "plain/label", nullptr},
      {"component absent", Reader::ChildText, none, nullptr, "is not set"},
      {"component's node leads nowhere",
       Reader::ChildText,
       {{kKey, "gone"}},
       nullptr,
       "names no child \"gone\""},
      {"node without the component",
       Reader::ChildText,
       {{kKey, "plain"}},
       nullptr,
       "names \"Screen/plain\", which has no Text"},
      {"optional component found",
       Reader::OptionalChildText,
       {{kKey, "plain/label"}},
       "plain/label",
       nullptr},
      {"optional component absent", Reader::OptionalChildText, none, nullptr, nullptr},
      {"optional node without the component",
       Reader::OptionalChildText,
       {{kKey, "plain"}},
       nullptr,
       "which has no Text"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the line of an earlier row would be counted against this one.
    logs.errors.clear();
    const ScreenSettings s(*screen, c.settings, kOwner);
    // Stays null when a component reader finds nothing, so a failed read compares equal to a row
    // that expects no node.
    const Node* got = nullptr;
    switch (c.reader) {
      case Reader::ChildNode:
        got = s.ChildNode(kKey);
        break;
      case Reader::OptionalChildNode:
        got = s.OptionalChildNode(kKey);
        break;
      case Reader::ChildText:
        // The component is traced back to its node, so one expected path serves all four readers.
        if (const Text* t = s.Child<Text>(kKey)) got = &t->GetNode();
        break;
      case Reader::OptionalChildText:
        if (const Text* t = s.OptionalChild<Text>(kKey)) got = &t->GetNode();
        break;
    }
    // The expected node is looked up from the screen itself, independently of the settings being
    // tested.
    const Node* want = c.found != nullptr ? screen->Find(c.found) : nullptr;
    if (c.found != nullptr) {
      // A mistyped path in the table would make the expected node null, and a failed read would
      // then pass as correct.
      ASSERT_NE(want, nullptr) << "the tree holds " << c.found;
    }
    EXPECT_EQ(got, want);
    if (c.why == nullptr) {
      EXPECT_THAT(logs.errors, IsEmpty());
    } else {
      ExpectOneLine(c.why);
    }
  }
}

TEST_F(ScreenSettingsTest, TextsAreReadOrLoggedOnce) {
  const struct {
    const char* name;
    nlohmann::json settings;
    // The three broken rows share the empty text as their result, so only the logged reason tells
    // them apart.
    const char* value;
    const char* why;
  } cases[] = {
      {"set", {{kKey, "Screens/Heart"}}, "Screens/Heart", nullptr},
      {"absent", nlohmann::json::object(), "", "is not set"},
      {"a number", {{kKey, 7}}, "", "is not a text"},
      {"empty", {{kKey, ""}}, "", "is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logs.errors.clear();
    EXPECT_EQ(ScreenSettings(*screen, c.settings, kOwner).Text(kKey), c.value);
    if (c.why == nullptr) {
      EXPECT_THAT(logs.errors, IsEmpty());
    } else {
      ExpectOneLine(c.why);
    }
  }
}

TEST_F(ScreenSettingsTest, NumbersAreReadOrLoggedOnce) {
  const struct {
    const char* name;
    nlohmann::json settings;
    // A failed read is an empty optional and not 0, so a caller can tell it from a real zero. Both
    // numbers, 2.5 and -600, are exact as floats, which lets the test compare with plain equality.
    std::optional<float> value;
    const char* why;
  } cases[] = {
      {"fraction", {{kKey, 2.5}}, 2.5F, nullptr},
      {"whole and negative", {{kKey, -600}}, -600.0F, nullptr},
      {"absent", nlohmann::json::object(), std::nullopt, "is not set"},
      {"a text", {{kKey, "high"}}, std::nullopt, "is not a number"},
      {"a flag", {{kKey, false}}, std::nullopt, "is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logs.errors.clear();
    EXPECT_EQ(ScreenSettings(*screen, c.settings, kOwner).Number(kKey), c.value);
    // A readable number must be silent as well as correct.
    if (c.why == nullptr) {
      EXPECT_THAT(logs.errors, IsEmpty());
    } else {
      ExpectOneLine(c.why);
    }
  }
}

}  // namespace
}  // namespace tobbel
