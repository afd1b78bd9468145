/*
 * Checks how configuration text becomes forms, rows and string columns, and how lookups in them
 * behave. The Parse tests hand in text directly and read the faults from a string. The fixture
 * tests select a resource tree first and then let the singleton load it, watching the captured
 * log. The last test builds a manager from ready-made tables, so it needs no resources.
 */
#include "app/DataManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/LEVEL_PARAM_KEY.h"
#include "app/NAME_CONFIG.h"
#include "app/Singletons.h"
#include "app/THEME_PARAM_KEY.h"
#include "platform/resource/ResourceLoader.h"
#include "support/ConfigTreeTest.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(DataManagerParseTest, ReadsFormsRowsAndColumns) {
  std::string error;
  const auto data = DataManager::Parse(R"({
    "LEVEL": {"000001": {"QUES_COUNT": "2-3", "NEXT_LEVEL": "0"}, "000002": {}},
    "THEME": {"grass": {"GAP": "3.0"}},
    "OPERATION": {}
  })",
                                       &error);
  // Stops the test here on a failed parse, since the lines below dereference the optional.
  ASSERT_TRUE(data.has_value()) << error;
  EXPECT_EQ(data->size(), 3U);
  EXPECT_EQ(data->at("LEVEL").at("000001").at("QUES_COUNT"), "2-3");
  EXPECT_EQ(data->at("LEVEL").at("000001").at("NEXT_LEVEL"), "0");
  // A row without columns, like a form without rows, stays in the tables as an empty entry.
  EXPECT_THAT(data->at("LEVEL").at("000002"), IsEmpty());
  EXPECT_EQ(data->at("THEME").at("grass").at("GAP"), "3.0");
  EXPECT_THAT(data->at("OPERATION"), IsEmpty());
  EXPECT_THAT(error, IsEmpty());
}

TEST(DataManagerParseTest, WrongNestingAndNonStringLeavesAreFaults) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"[]", "Data/Config: the text is not a JSON object"},
      {R"("LEVEL")", "Data/Config: the text is not a JSON object"},
      {R"({"LEVEL": []})", "Data/Config: form LEVEL is not an object"},
      {R"({"LEVEL": {"000001": "x"}})", "Data/Config: LEVEL \"000001\" is not an object"},
      {R"({"LEVEL": {"000001": {"QUES_COUNT": 3}}})",
       "Data/Config: LEVEL \"000001\" column QUES_COUNT is not a string (3)"},
      {R"({"LEVEL": {"000001": {"QUES_COUNT": null}}})",
       "Data/Config: LEVEL \"000001\" column QUES_COUNT is not a string (null)"},
      {R"({"THEME": {"grass": {"GAP": {"x": "1"}}}})",
       "Data/Config: THEME \"grass\" column GAP is not a string ({\"x\":\"1\"})"},
      {R"({"THEME": {"grass": {"GAP": ["3"]}}})",
       "Data/Config: THEME \"grass\" column GAP is not a string ([\"3\"])"},
  };
  // The cases go down one nesting level at a time: whole text, form, row, column. A column fault
  // ends with the offending value as JSON, so the number 3 is reported as (3).
  for (const auto& c : cases) {
    // A new string for each case, so a message left from the case before cannot satisfy the check.
    std::string error;
    EXPECT_EQ(DataManager::Parse(c.text, &error), std::nullopt) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(DataManagerParseTest, TextThatIsNotJsonIsAFault) {
  // The bare word LEVEL is not JSON at all, unlike the quoted one in the test above, which parses
  // but is no object. Only the start of the message is compared, as the rest describes the
  // particular syntax error.
  for (const char* text : {"", "{", R"({"LEVEL": {"000001": {"NAME": "1",})", "LEVEL"}) {
    std::string error;
    EXPECT_EQ(DataManager::Parse(text, &error), std::nullopt) << text;
    EXPECT_THAT(error, StartsWith("Data/Config: not JSON: ")) << text;
  }
}

TEST(DataManagerParseTest, EveryNestingFaultIsReported) {
  // Parsing goes on past the first fault and joins the messages with a newline. The good NAME
  // column does not save the result: one fault is enough for nullopt.
  std::string error;
  EXPECT_EQ(DataManager::Parse(R"({"LEVEL": {"000001": {"NAME": "1", "QUES_COUNT": 3}},
                                   "THEME": []})",
                               &error),
            std::nullopt);
  EXPECT_EQ(error,
            "Data/Config: LEVEL \"000001\" column QUES_COUNT is not a string (3)\n"
            "Data/Config: form THEME is not an object");
}

// The singleton reads the shipped text through the resource loader at its first use.
using DataManagerInitTest = test::ConfigTreeTest;

TEST_F(DataManagerInitTest, ReadsTheConfigurationOnce) {
  UseTree("valid");
  // The capture has to exist before the first Instance() call, because loading, and so logging,
  // happens inside that call.
  test::LogCapture logs;
  const DataManager& manager = DataManager::Instance();
  EXPECT_THAT(logs.errors, IsEmpty());
  EXPECT_THAT(logs.debug, Contains("DataManager"));

  const DicForm& levels = manager.GetForm(NAME_CONFIG::LEVEL);
  // Guards the at() lookups below, which throw on a missing key.
  ASSERT_EQ(levels.size(), 2U);
  EXPECT_EQ(levels.at("000001").at(std::string(LEVEL_PARAM_KEY::NEXT_LEVEL)), "000002");
  EXPECT_EQ(manager.GetValue(NAME_CONFIG::THEME, "grass", THEME_PARAM_KEY::GRID_W), "2.4");
  // The same address shows that a later call returns the existing object instead of loading again.
  EXPECT_EQ(&DataManager::Instance(), &manager);
}

TEST_F(DataManagerInitTest, BadlyNestedTextLeavesTheTablesEmpty) {
  UseTree("nested");
  test::LogCapture logs;
  EXPECT_THAT(DataManager::Instance().Data(), IsEmpty());
  // Each fault becomes a log entry of its own, in the order found, rather than one entry with a
  // line break.
  EXPECT_THAT(logs.errors,
              ElementsAre("Data/Config: LEVEL \"000001\" column QUES_COUNT is not a string (3)",
                          "Data/Config: form THEME is not an object"));
}

TEST_F(DataManagerInitTest, MissingTextLeavesTheTablesEmpty) {
  UseTree("no-such-tree");
  test::LogCapture logs;
  EXPECT_THAT(DataManager::Instance().Data(), IsEmpty());
  // Contains leaves room for other errors logged on the way to this one.
  EXPECT_THAT(logs.errors, Contains("Data/Config: cannot be read; the configuration is empty"));
}

TEST(DataManagerLookupTest, MissingFormRowOrColumnIsLoggedNotThrown) {
  const DataManager manager(DicData{{"LEVEL", {{"000001", {{"NAME", "1"}}}}}});
  test::LogCapture logs;
  // A missing form yields a reference to an empty form, so callers can iterate over the result
  // without a check.
  EXPECT_THAT(manager.GetForm("THEME"), IsEmpty());
  EXPECT_EQ(manager.GetValue("LEVEL", "000002", "NAME"), std::nullopt);
  EXPECT_EQ(manager.GetValue("LEVEL", "000001", "THEME"), std::nullopt);
  EXPECT_EQ(manager.GetValue("LEVEL", "000001", "NAME"), "1");
  // Each message names the level at which the lookup stopped. The successful lookup adds no entry,
  // since ElementsAre demands exactly these three.
  EXPECT_THAT(logs.errors, ElementsAre("Data/Config: form THEME missing",
                                       "Data/Config: LEVEL \"000002\" missing",
                                       "Data/Config: LEVEL \"000001\" column THEME missing"));
}

}  // namespace
}  // namespace tobbel
