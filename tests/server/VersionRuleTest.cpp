// The version check's verdicts, as a table: each row a bound pair, the game's version and the
// code it is told.
#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

#include "VersionRule.h"

namespace tobbel::server {
namespace {

// The members point at string literals, which live as long as the program, so rows can be copied
// freely while the tests are registered.
struct VersionCase {
  const char* name;
  const char* min;
  const char* latest;
  const char* version;
  const char* code;  // nullptr: no verdict, the text is no version
};

void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << c.name;
}

class VersionRules : public ::testing::TestWithParam<VersionCase> {};

// The rows expect 10002 below min, 10001 below latest and 10000 otherwise, with an empty bound
// setting no limit. Min is decided first: 0.5 against 1.0 and 2.0 is below both and gets 10002.
TEST_P(VersionRules, GiveTheCode) {
  const VersionCase& c = GetParam();
  const VersionRule rule(c.min, c.latest);
  const auto code = rule.CodeFor(c.version);
  // Has to be asked before the comparison below, because comparing a string with a null pointer is
  // undefined.
  if (c.code == nullptr) {
    EXPECT_FALSE(code.has_value()) << c.version;
  } else {
    // ASSERT and not EXPECT: the next line dereferences the optional.
    ASSERT_TRUE(code.has_value()) << c.version;
    EXPECT_EQ(*code, c.code) << c.version;
  }
}

// Parts compare as numbers from left to right: 1.9 is below 1.10 because 9 < 10, though as text it
// would sort above. A missing part is zero, so 1 means 1.0.0 and is below 1.0.1.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionRules,
    ::testing::Values(VersionCase{"NoBoundsIsCurrent", "", "", "0.1.0", "10000"},
                      VersionCase{"BelowMinIsTooOld", "1.0", "", "0.9.9", "10002"},
                      VersionCase{"AtMinIsCurrent", "1.0", "", "1.0.0", "10000"},
                      VersionCase{"BelowLatestIsOffered", "", "2.0", "1.9", "10001"},
                      VersionCase{"AtLatestIsCurrent", "", "2.0", "2.0", "10000"},
                      VersionCase{"AboveLatestIsCurrent", "", "2.0", "2.0.1", "10000"},
                      VersionCase{"BelowBothIsTooOld", "1.0", "2.0", "0.5", "10002"},
                      VersionCase{"BetweenIsOffered", "1.0", "2.0", "1.5", "10001"},
                      VersionCase{"PartsAreNumbersNotText", "", "1.10", "1.9", "10001"},
                      VersionCase{"TenIsAboveNine", "1.9", "", "1.10", "10000"},
                      VersionCase{"LeadingZerosAreTheSameNumber", "1.2", "", "01.02", "10000"},
                      VersionCase{"MissingPartsCountAsZero", "1.0.1", "", "1", "10002"},
                      VersionCase{"LongerEqualVersion", "", "1.2", "1.2.0.0", "10000"},
                      VersionCase{"EmptyIsNoVersion", "", "", "", nullptr},
                      VersionCase{"LettersAreNoVersion", "", "", "1.2beta", nullptr},
                      VersionCase{"EmptyPartIsNoVersion", "", "", "1..2", nullptr},
                      VersionCase{"TrailingDotIsNoVersion", "", "", "1.2.", nullptr},
                      VersionCase{"SignIsNoVersion", "", "", "-1.0", nullptr},
                      VersionCase{"HugePartIsNoVersion", "", "", "1.99999999999999999999", nullptr},
                      VersionCase{"SpaceIsNoVersion", "", "", "1.0 ", nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

// A bad bound throws at construction, while a bad version passed to CodeFor only gives no verdict.
// Each line spoils one bound and leaves the other empty, which the table above shows to be
// accepted.
TEST(VersionRuleBounds, ThatAreNoVersionStopTheStart) {
  EXPECT_THROW(VersionRule("one", ""), std::invalid_argument);
  EXPECT_THROW(VersionRule("", "2.x"), std::invalid_argument);
}

}  // namespace
}  // namespace tobbel::server
