#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "level/BuilderMap.h"
#include "level/BuilderOperation.h"
#include "level/LevelConfig.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using List = std::vector<std::string>;

class RandomOpeTypeTest : public ::testing::Test {
 protected:
  DataManager config_{test::Config()};
  BuilderMap builder_{config_};
};

TEST_F(RandomOpeTypeTest, IntroducedTypeIsTakenFirstAndJoinsThePool) {
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    test::Seed(seed);
    List introduced{"9", "2"};
    List pool{"1"};
    const std::string first = builder_.RandomOpeType(introduced, pool, true);
    const std::string second = builder_.RandomOpeType(introduced, pool, true);
    EXPECT_EQ((std::set<std::string>{first, second}), (std::set<std::string>{"9", "2"}));
    EXPECT_THAT(introduced, IsEmpty());
    EXPECT_THAT(pool, ElementsAre("1", first, second));
    // Only the pool is left, and it keeps what it gives.
    const std::string third = builder_.RandomOpeType(introduced, pool, true);
    EXPECT_THAT(pool, ElementsAre("1", first, second)) << third;
  }
}

// A further row may not be combined: "9" drawn first is set aside, "2" is taken, and "9" waits
// among the introduced types for a later question's first row.
TEST_F(RandomOpeTypeTest, CombinedIntroducedTypeIsSetAsideForAFurtherRow) {
  int setAsideFirst = 0;
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    Random probe(seed);
    if (probe.Range(0, 2) == 0) ++setAsideFirst;  // the draw picks "9" at index 0
    test::Seed(seed);
    List introduced{"9", "2"};
    List pool{"1"};
    EXPECT_EQ(builder_.RandomOpeType(introduced, pool, false), "2") << seed;
    EXPECT_THAT(introduced, ElementsAre("9"));
    EXPECT_THAT(pool, ElementsAre("1", "2"));
    // The next question's first row takes it.
    EXPECT_EQ(builder_.RandomOpeType(introduced, pool, true), "9");
    EXPECT_THAT(pool, ElementsAre("1", "2", "9"));
  }
  EXPECT_GT(setAsideFirst, 0) << "no seed drew \"9\" first";
}

// Set-aside pool types go back to the end of the pool in the order they were set aside.
TEST_F(RandomOpeTypeTest, CombinedPoolTypesGoBackToTheEndOfThePool) {
  std::set<List> orders;
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    test::Seed(seed);
    List introduced;
    List pool{"9", "3", "1"};
    EXPECT_EQ(builder_.RandomOpeType(introduced, pool, false), "1");
    ASSERT_EQ(pool.size(), 3U);
    orders.insert(pool);
  }
  // "1" first: untouched; "9" then "1", "3" then "1", or both set aside in either order.
  EXPECT_EQ(
      orders,
      (std::set<List>{
          {"9", "3", "1"}, {"3", "1", "9"}, {"9", "1", "3"}, {"1", "9", "3"}, {"1", "3", "9"}}));
}

TEST_F(RandomOpeTypeTest, NoTypeToTakeGivesTypeOneAndRestoresTheLists) {
  const struct {
    List introduced;
    List pool;
  } cases[] = {
      {{}, {}},
      {{"9"}, {"3"}},
      {{"12", "16"}, {"9", "3"}},
  };
  for (const auto& c : cases) {
    test::Seed(7);
    test::LogCapture log;
    List introduced = c.introduced;
    List pool = c.pool;
    EXPECT_EQ(builder_.RandomOpeType(introduced, pool, false), "1");
    EXPECT_EQ((std::multiset<std::string>(introduced.begin(), introduced.end())),
              (std::multiset<std::string>(c.introduced.begin(), c.introduced.end())));
    EXPECT_EQ((std::multiset<std::string>(pool.begin(), pool.end())),
              (std::multiset<std::string>(c.pool.begin(), c.pool.end())));
    EXPECT_THAT(log.debug, ElementsAre("Random Operation Error"));
  }
}

TEST_F(RandomOpeTypeTest, CombinedMarkIsReadFromTheOperationRow) {
  EXPECT_TRUE(builder_.IsCombine("9"));
  EXPECT_TRUE(builder_.IsCombine("16"));
  EXPECT_FALSE(builder_.IsCombine("2"));
  EXPECT_FALSE(builder_.IsCombine("77"));  // no such row
}

TEST(RandomOperatorTest, IntroducedOperatorsComeFirstOnceEachThenThePool) {
  for (std::uint32_t seed = 0; seed < 20; ++seed) {
    test::Seed(seed);
    List introduced{"*", "/"};
    List pool{"+"};
    const std::string first = BuilderOperation::RandomOpeType(introduced, pool);
    const std::string second = BuilderOperation::RandomOpeType(introduced, pool);
    EXPECT_EQ((std::set<std::string>{first, second}), (std::set<std::string>{"*", "/"}));
    EXPECT_THAT(introduced, IsEmpty());
    EXPECT_THAT(pool, ElementsAre("+", first, second));
  }
  // Afterwards the pool gives all three, with repetition.
  test::Seed(3);
  List introduced;
  List pool{"+", "*", "/"};
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i)
    seen.insert(BuilderOperation::RandomOpeType(introduced, pool));
  EXPECT_EQ(seen, (std::set<std::string>{"+", "*", "/"}));
  EXPECT_EQ(pool.size(), 3U);
}

TEST(RandomOperatorTest, NoOperatorGivesPlusWithTheDebugLine) {
  test::LogCapture log;
  List introduced;
  List pool;
  EXPECT_EQ(BuilderOperation::RandomOpeType(introduced, pool), "+");
  EXPECT_THAT(log.debug, ElementsAre("Random Operation One Error"));
}

}  // namespace
}  // namespace tobbel
