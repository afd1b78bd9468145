/*
 * Tests the checker that walks parsed level tables and returns one text line per fault. Most tests
 * take the valid fixture or the shipped configuration as a DicData, some break it in memory first,
 * and they compare the whole returned list, so an extra follow-on line fails a test just as a
 * missing one does. The tests on loaded tables go through the resource loader instead and also
 * compare what was logged. Lists are compared in order, with LEVEL faults ahead of THEME faults.
 */
#include "level/ConfigChecker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "app/LEVEL_PARAM_KEY.h"
#include "app/NAME_CONFIG.h"
#include "app/Singletons.h"
#include "platform/resource/ResourceLoader.h"
#include "support/ConfigTreeTest.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Parses a file directly, without the resource loader. A parse failure is recorded against the
// running test, but the caller still gets empty tables and carries on, so later failures in the
// same test may only be follow-ons. A file that cannot be opened reaches Parse as empty text.
DicData ReadConfig(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto data = DataManager::Parse(text.str(), &error);
  // EXPECT rather than ASSERT, because the fatal macros return without a value and do not compile
  // in a function that returns one.
  EXPECT_TRUE(data.has_value()) << file << ": " << error;
  return data.value_or(DicData{});
}

// Reads the file anew on each call, so a caller may break its copy without affecting the next one.
DicData ValidFixture() {
  return ReadConfig(TOBBEL_TEST_FIXTURES "/config/valid/Data/Config.json");
}

// The baseline for the break cases below: a fault already in the fixture would show up as an extra
// line in the cases built on it.
TEST(ConfigCheckerTest, ValidFixtureHasNoFaults) {
  EXPECT_THAT(ConfigChecker::Check(ValidFixture()), IsEmpty());
}

TEST(ConfigCheckerTest, ShippedConfigurationHasNoFaults) {
  EXPECT_THAT(ConfigChecker::Check(ReadConfig(TOBBEL_RESOURCES_DIR "/Data/Config.json")),
              IsEmpty());
}

// The level chain of the shipped configuration starts at "000001", reaches every level once and
// ends with "0", so the final screen is reachable and no level is stranded.
TEST(ConfigCheckerTest, ShippedLevelsFormOneChainEndingInZero) {
  const DicData config = ReadConfig(TOBBEL_RESOURCES_DIR "/Data/Config.json");
  // `at` throws when the form is absent, which ends the test as a failure instead of walking an
  // empty table.
  const DicForm& levels = config.at("LEVEL");
  std::set<std::string> seen;
  std::string key = "000001";
  while (key != "0") {
    // Has to stop the test here, since the lookup of NEXT_LEVEL below would throw for a key
    // without a row.
    ASSERT_TRUE(levels.contains(key)) << key;
    // Keeps the loop finite. `insert` reports false for a key already visited, so a chain 000001
    // -> 000002 -> 000001 stops at the third step instead of running for ever.
    ASSERT_TRUE(seen.insert(key).second) << "the chain loops at " << key;
    key = levels.at(key).at("NEXT_LEVEL");
  }
  // The visited keys are distinct and each was found in the table, so equal sizes mean that no row
  // was left out.
  EXPECT_EQ(seen.size(), levels.size()) << "some level is not on the chain";
  // Rules out the trivial chain: a table with the single row "000001" naming "0" would pass the
  // checks above.
  EXPECT_GE(seen.size(), 2U);
}

// One row of the fault table: `breakIt` edits a fresh copy of the fixture, `line` is the complete
// text expected back, and `what` only labels a failure.
struct BreakCase {
  const char* what;
  std::function<void(DicData&)> breakIt;
  const char* line;
};

// Replaces an existing value only. `at` throws on an unknown form, row or column, so a misspelled
// name in a case fails the test instead of quietly adding an entry the checker might ignore.
void Set(DicData& c, const char* form, const char* row, const char* column, const char* value) {
  c.at(form).at(row).at(column) = value;
}

// Moves a row to another key with its columns unchanged. `from` must exist, because an empty node
// handle has no key to assign. If `to` is already taken, the insert does nothing and the moved row
// is lost.
void RenameRow(DicData& c, const char* form, const char* from, const char* to) {
  auto node = c.at(form).extract(from);
  node.key() = to;
  c.at(form).insert(std::move(node));
}

// Each case breaks one thing in the valid fixture and expects exactly that fault, once.
TEST(ConfigCheckerTest, EachFaultIsOneLineNamingFormRowAndColumn) {
  // Some cases also settle which of two possible faults is reported. Clearing LEVEL gives only
  // "has no rows", not the missing "000001" as well, and erasing THEME gives no further line for
  // the levels that name a theme. OPTIONS_COUNT "3-2" is faulted for its order, as both ends lie
  // in 1..3, while "2-4" is in order and is faulted for its end.
  const BreakCase cases[] = {
      {"missing form", [](DicData& c) { c.erase("THEME"); }, "Data/Config: form THEME missing"},
      {"form without rows", [](DicData& c) { c.at("OPERATION").clear(); },
       "Data/Config: form OPERATION has no rows"},
      {"no rows at all in LEVEL", [](DicData& c) { c.at("LEVEL").clear(); },
       "Data/Config: form LEVEL has no rows"},
      {"first level missing", [](DicData& c) { RenameRow(c, "LEVEL", "000001", "000003"); },
       "Data/Config: LEVEL \"000001\" missing: play starts there"},
      {"missing column", [](DicData& c) { c.at("LEVEL").at("000002").erase("RANGE_M"); },
       "Data/Config: LEVEL \"000002\" column RANGE_M missing"},
      {"missing theme column", [](DicData& c) { c.at("THEME").at("grass").erase("GAP"); },
       "Data/Config: THEME \"grass\" column GAP missing"},
      {"missing operation column",
       [](DicData& c) { c.at("OPERATION").at("9").erase("OPERATION_N"); },
       "Data/Config: OPERATION \"9\" column OPERATION_N missing"},
      {"count with trailing hyphen",
       [](DicData& c) { Set(c, "LEVEL", "000001", "QUES_COUNT", "3-"); },
       "Data/Config: LEVEL \"000001\" column QUES_COUNT: not a count (\"3-\")"},
      {"count that is text", [](DicData& c) { Set(c, "LEVEL", "000002", "PLAYER_DEFAULT", "a"); },
       "Data/Config: LEVEL \"000002\" column PLAYER_DEFAULT: not a count (\"a\")"},
      {"count in the wrong order",
       [](DicData& c) { Set(c, "LEVEL", "000001", "PLAYER_DEFAULT", "6-4"); },
       "Data/Config: LEVEL \"000001\" column PLAYER_DEFAULT: count starts above its end "
       "(\"6-4\")"},
      {"no hearts", [](DicData& c) { Set(c, "LEVEL", "000001", "HEART_COUNT", "0"); },
       "Data/Config: LEVEL \"000001\" column HEART_COUNT: count starts below 1 (\"0\")"},
      {"no questions", [](DicData& c) { Set(c, "LEVEL", "000002", "QUES_COUNT", "0-2"); },
       "Data/Config: LEVEL \"000002\" column QUES_COUNT: count starts below 1 (\"0-2\")"},
      {"range that does not parse", [](DicData& c) { Set(c, "LEVEL", "000001", "RANGE", "1-"); },
       "Data/Config: LEVEL \"000001\" column RANGE: not a range (\"1-\")"},
      {"range in the wrong order", [](DicData& c) { Set(c, "LEVEL", "000001", "RANGE", "9-3"); },
       "Data/Config: LEVEL \"000001\" column RANGE: range starts above its end (\"9-3\")"},
      {"multiplicative range from 0",
       [](DicData& c) { Set(c, "LEVEL", "000002", "RANGE_M", "0-5"); },
       "Data/Config: LEVEL \"000002\" column RANGE_M: range starts below 1 (\"0-5\")"},
      {"options below 1", [](DicData& c) { Set(c, "LEVEL", "000001", "OPTIONS_COUNT", "0-2"); },
       "Data/Config: LEVEL \"000001\" column OPTIONS_COUNT: option count outside 1..3 (\"0-2\")"},
      {"options above 3", [](DicData& c) { Set(c, "LEVEL", "000001", "OPTIONS_COUNT", "2-4"); },
       "Data/Config: LEVEL \"000001\" column OPTIONS_COUNT: option count outside 1..3 (\"2-4\")"},
      {"single option count above 3",
       [](DicData& c) { Set(c, "LEVEL", "000002", "OPTIONS_COUNT", "4"); },
       "Data/Config: LEVEL \"000002\" column OPTIONS_COUNT: option count outside 1..3 (\"4\")"},
      {"options in the wrong order",
       [](DicData& c) { Set(c, "LEVEL", "000001", "OPTIONS_COUNT", "3-2"); },
       "Data/Config: LEVEL \"000001\" column OPTIONS_COUNT: range starts above its end "
       "(\"3-2\")"},
      {"stars as a count", [](DicData& c) { Set(c, "LEVEL", "000002", "STAR_COUNT", "2-3"); },
       "Data/Config: LEVEL \"000002\" column STAR_COUNT: not a plain whole number (\"2-3\")"},
      {"map point as text", [](DicData& c) { Set(c, "LEVEL", "000001", "STAR_POINT", "x"); },
       "Data/Config: LEVEL \"000001\" column STAR_POINT: not a plain whole number (\"x\")"},
      {"map point leaving a gap", [](DicData& c) { Set(c, "LEVEL", "000002", "STAR_POINT", "4"); },
       "Data/Config: LEVEL \"000002\" column STAR_POINT: map point should follow the last star "
       "of LEVEL \"000001\" at 3 (\"4\")"},
      {"missing theme row", [](DicData& c) { Set(c, "LEVEL", "000001", "THEME", "snow"); },
       "Data/Config: LEVEL \"000001\" column THEME: names missing THEME row \"snow\""},
      {"missing operation row",
       [](DicData& c) { Set(c, "LEVEL", "000001", "OPERATION_TYPE", "1-7"); },
       "Data/Config: LEVEL \"000001\" column OPERATION_TYPE: names missing OPERATION row \"7\""},
      {"missing introduced operation row",
       [](DicData& c) { Set(c, "LEVEL", "000002", "OPERATION_TYPE_N", "9-3"); },
       "Data/Config: LEVEL \"000002\" column OPERATION_TYPE_N: names missing OPERATION row "
       "\"3\""},
      {"key list that does not parse",
       [](DicData& c) { Set(c, "LEVEL", "000001", "OPERATION_TYPE", "1--9"); },
       "Data/Config: LEVEL \"000001\" column OPERATION_TYPE: not a key list (\"1--9\")"},
      {"operation type the generator does not know",
       [](DicData& c) {
         // Row "7" has to exist here, or the checker would report a missing row instead of an
         // unknown type. Copying row "1" gives it valid columns, so nothing else is wrong with it.
         c.at("OPERATION")["7"] = c.at("OPERATION").at("1");
         // The hyphen separates keys in this column: "1-7" names the rows "1" and "7", not the
         // span between them.
         Set(c, "LEVEL", "000001", "OPERATION_TYPE", "1-7");
       },
       "Data/Config: LEVEL \"000001\" column OPERATION_TYPE: names OPERATION row \"7\" that the "
       "question generator does not know"},
      {"no operation type at all",
       [](DicData& c) { Set(c, "LEVEL", "000001", "OPERATION_TYPE", "0"); },
       "Data/Config: LEVEL \"000001\" columns OPERATION_TYPE and OPERATION_TYPE_N: no operation "
       "type to draw from"},
      {"missing next level", [](DicData& c) { Set(c, "LEVEL", "000001", "NEXT_LEVEL", "000009"); },
       "Data/Config: LEVEL \"000001\" column NEXT_LEVEL: names missing LEVEL row \"000009\""},
      {"decimal with a comma", [](DicData& c) { Set(c, "THEME", "grass", "GRID_W", "2,4"); },
       "Data/Config: THEME \"grass\" column GRID_W: not a decimal (\"2,4\")"},
      {"zero row height", [](DicData& c) { Set(c, "THEME", "grass", "GRID_H", "0"); },
       "Data/Config: THEME \"grass\" column GRID_H: decimal not above 0 (\"0\")"},
      {"empty template name", [](DicData& c) { Set(c, "THEME", "grass", "BOSS", ""); },
       "Data/Config: THEME \"grass\" column BOSS: not a template name (\"\")"},
      {"two names where one is read",
       [](DicData& c) { Set(c, "THEME", "grass", "PLATFORM", "a|b"); },
       "Data/Config: THEME \"grass\" column PLATFORM: not a template name (\"a|b\")"},
      {"broken name list", [](DicData& c) { Set(c, "THEME", "grass", "MONSTER", "a||b"); },
       "Data/Config: THEME \"grass\" column MONSTER: not a list of template names (\"a||b\")"},
      {"combined type not marked", [](DicData& c) { Set(c, "OPERATION", "9", "IS_COMBINE", "0"); },
       "Data/Config: OPERATION \"9\" column IS_COMBINE: a combined type must be marked \"1\" "
       "(\"0\")"},
      {"single type marked combined",
       [](DicData& c) { Set(c, "OPERATION", "1", "IS_COMBINE", "1"); },
       "Data/Config: OPERATION \"1\" column IS_COMBINE: only \"3\", \"9\", \"12\" and \"16\" are "
       "combined (\"1\")"},
      {"unknown operator", [](DicData& c) { Set(c, "OPERATION", "1", "OPERATION", "+,x"); },
       "Data/Config: OPERATION \"1\" column OPERATION: not an operator list (\"+,x\")"},
      {"pair in a single type", [](DicData& c) { Set(c, "OPERATION", "1", "OPERATION", "+,+|+"); },
       "Data/Config: OPERATION \"1\" column OPERATION: a single type lists an operator pair "
       "(\"+|+\")"},
      {"single operator in a combined type",
       [](DicData& c) { Set(c, "OPERATION", "9", "OPERATION_N", "+"); },
       "Data/Config: OPERATION \"9\" column OPERATION_N: a combined type lists a single operator "
       "(\"+\")"},
      {"combined type without row 9",
       [](DicData& c) {
         // The row stays marked as combined under its new key, and "3" is one of the combined
         // types, so the row itself remains valid and only the absence of "9" is left to report.
         RenameRow(c, "OPERATION", "9", "3");
         // Points the level at the new key. A list still naming "9" would add a second line for a
         // missing OPERATION row.
         Set(c, "LEVEL", "000002", "OPERATION_TYPE_N", "3");
       },
       "Data/Config: OPERATION \"9\" missing: every combined type takes its operators from it"},
  };
  // Failures do not end the loop, so one run shows every case that went wrong, each with its
  // label.
  for (const BreakCase& c : cases) {
    // A new copy for each case keeps the breaks from adding up.
    DicData config = ValidFixture();
    c.breakIt(config);
    // A single matcher in ElementsAre requires exactly one line, so this catches follow-on faults
    // too.
    EXPECT_THAT(ConfigChecker::Check(config), ElementsAre(c.line)) << c.what;
  }
}

// The edits are made in the opposite order to the expected lines, which shows that the order comes
// from the checker's walk through the tables and not from when a value was changed.
TEST(ConfigCheckerTest, EveryFaultIsReportedInOneCheck) {
  DicData config = ValidFixture();
  Set(config, "THEME", "grass", "GAP", "0,6");
  Set(config, "LEVEL", "000002", "RANGE_M", "0-5");
  // One value can give several faults: row "1" exists, while "5" and "8" do not, so this edit
  // yields two of the four lines.
  Set(config, "LEVEL", "000001", "OPERATION_TYPE", "1-5-8");
  EXPECT_THAT(
      ConfigChecker::Check(config),
      ElementsAre(
          "Data/Config: LEVEL \"000001\" column OPERATION_TYPE: names missing OPERATION row \"5\"",
          "Data/Config: LEVEL \"000001\" column OPERATION_TYPE: names missing OPERATION row \"8\"",
          "Data/Config: LEVEL \"000002\" column RANGE_M: range starts below 1 (\"0-5\")",
          "Data/Config: THEME \"grass\" column GAP: not a decimal (\"0,6\")"));
}

// The check goes on after the first missing form, and an absent form is not reported as one
// without rows as well.
TEST(ConfigCheckerTest, EmptyConfigurationNamesEveryForm) {
  EXPECT_THAT(ConfigChecker::Check(DicData{}),
              ElementsAre("Data/Config: form LEVEL missing", "Data/Config: form THEME missing",
                          "Data/Config: form OPERATION missing"));
}

// The game's own tables, read through the resource loader, are checked once at start.
using ConfigCheckerLoadedTest = test::ConfigTreeTest;

TEST_F(ConfigCheckerLoadedTest, FaultsAreLoggedAndTheTablesKept) {
  UseTree("faulty");
  // Must exist before the check runs, so that the lines it logs end up in `logs.errors`.
  test::LogCapture logs;
  const std::vector<std::string> faults = ConfigChecker::CheckLoaded();
  EXPECT_THAT(logs.errors,
              ElementsAre("Data/Config: LEVEL \"000001\" column THEME: names missing THEME row "
                          "\"snow\"",
                          "Data/Config: LEVEL \"000001\" column RANGE_M: range starts below 1 "
                          "(\"0-3\")"));
  // The caller gets as many faults back as were logged.
  EXPECT_EQ(faults.size(), 2U);
  // The faulty value can still be read afterwards: the check reports it but neither drops the row
  // nor replaces the theme.
  EXPECT_EQ(DataManager::Instance().GetValue(NAME_CONFIG::LEVEL, "000001", LEVEL_PARAM_KEY::THEME),
            "snow");
}

// The faults of the text itself, each once; not the "form ... missing" of the empty tables.
TEST_F(ConfigCheckerLoadedTest, BadlyNestedTextGivesItsOwnFaultsOnly) {
  UseTree("nested");
  test::LogCapture logs;
  // QUES_COUNT holds the number 3 where the tables need the string "3", and THEME holds something
  // other than an object. Both come from reading the text, before there are tables to check.
  const std::vector<std::string> expected = {
      "Data/Config: LEVEL \"000001\" column QUES_COUNT is not a string (3)",
      "Data/Config: form THEME is not an object"};
  EXPECT_EQ(ConfigChecker::CheckLoaded(), expected);
  // Comparing with the same list means that a fault logged a second time, by the parser and again
  // by the check, would fail here.
  EXPECT_EQ(logs.errors, expected) << "each logged once";
}

}  // namespace
}  // namespace tobbel

namespace tobbel {
namespace {

// A NEXT_LEVEL chain that comes back on itself is named as a cycle, once, and its map points are
// not judged as well.
TEST(ConfigCheckerCycleTest, CycleIsNamedOnceWithoutFollowOns) {
  DicData config = ReadConfig(TOBBEL_RESOURCES_DIR "/Data/Config.json");
  // The walk goes 000001 -> 000002 -> 000003 -> 000002. The level named in the fault is the one
  // where the cycle closes, "000002", and not "000001", which only leads into it.
  config["LEVEL"]["000003"]["NEXT_LEVEL"] = "000002";
  EXPECT_THAT(ConfigChecker::Check(config),
              ElementsAre("Data/Config: LEVEL \"000002\" column NEXT_LEVEL: the levels form a "
                          "cycle (000002 -> 000003 -> 000002); the last level must name \"0\""));
}

TEST(ConfigCheckerTemplatesTest, EveryNamedTemplateMustBeAvailable) {
  const DicData config = ReadConfig(TOBBEL_RESOURCES_DIR "/Data/Config.json");
  // The callback decides whether the template at a path is available, so the test needs no
  // template files. It refuses a single path, and the expected line shows that path traced back to
  // the theme and column naming it.
  const auto missing = ConfigChecker::CheckTemplates(
      config, [](std::string_view path) { return path != "Room/boss_snow"; });
  EXPECT_THAT(missing, ElementsAre("Data/Config: THEME \"snow\" column BOSS: template "
                                   "\"Room/boss_snow\" missing or unreadable"));
}

}  // namespace
}  // namespace tobbel
