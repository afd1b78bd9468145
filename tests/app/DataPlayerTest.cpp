/*
 * Covers the player's saved progress: its JSON form, the star arithmetic after a win, and loading
 * it from a store. The first tests work on texts and values alone. The DataPlayerLoadTest cases
 * use a store in a temporary directory and check three things together: the player returned, the
 * errors logged and the keys left in the store. A bad record must cost the player no more than a
 * restart, with the old text still recoverable.
 */
#include "app/DataPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/services/PersistentStore.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Loading only needs to know which level ids exist, so the rows can stay empty: "000002" is known,
// "000042" is not.
const DicData kConfig = {{"LEVEL", {{"000001", {}}, {"000002", {}}}}};

TEST(DataPlayerTest, WritesLevelThenStarCount) {
  EXPECT_EQ(DataPlayer{}.ToJson(), R"({"level":"000001","starCount":0})");
  EXPECT_EQ((DataPlayer{"000002", 3}.ToJson()), R"({"level":"000002","starCount":3})");
}

TEST(DataPlayerTest, RoundTrip) {
  // 2147483647 is the largest 32-bit signed value, the upper end of what a star count can hold.
  const DataPlayer player{"000002", 2147483647};
  EXPECT_EQ(DataPlayer::FromJson(player.ToJson()), player);
}

TEST(DataPlayerTest, MembersItDoesNotKnowAreWrittenBackAfterItsOwn) {
  const std::optional<DataPlayer> read =
      DataPlayer::FromJson(R"({"gems":[1,2],"starCount":1,"avatar":"fox","level":"000002"})");
  ASSERT_TRUE(read);
  // The output order does not depend on the input: "level" and "starCount" lead, and "avatar"
  // comes before "gems" although the text had them the other way round.
  EXPECT_EQ(read->ToJson(), R"({"level":"000002","starCount":1,"avatar":"fox","gems":[1,2]})");
}

// What a win does to the progress: stars count up to the level's need; a complete level moves
// on with no stars, the last one back to the first level.
TEST(DataPlayerTest, WinStarsFollowTheLevelsNeedAndChain) {
  // before, added, need and next go in. target, done and all are the returned Win; level and stars
  // are the player's state afterwards.
  struct Case {
    const char* name;
    std::int32_t before;
    std::int32_t added;
    std::int32_t need;
    const char* next;
    std::int32_t target;
    bool done;
    bool all;
    const char* level;
    std::int32_t stars;
  };
  // With 2 stars, 5 more and a need of 3, the sum 7 is capped to a target of 3, and the surplus is
  // not carried over: the next level starts at 0. A next level of "0" marks the end of the chain.
  // A need of 0 is met at once, even with no stars added.
  const Case cases[] = {
      {"short of the need", 0, 2, 3, "000002", 2, false, false, "000005", 2},
      {"exactly the need", 1, 2, 3, "000002", 3, true, false, "000002", 0},
      {"more than the need", 2, 5, 3, "000002", 3, true, false, "000002", 0},
      {"the last level", 2, 1, 3, "0", 3, true, true, "000001", 0},
      {"a level asking no stars", 0, 0, 0, "000002", 0, true, false, "000002", 0},
  };
  for (const Case& c : cases) {
    DataPlayer player;
    // This id is no case's next level, so staying on the level cannot be mistaken for moving on.
    player.level = "000005";
    player.starCount = c.before;
    const DataPlayer::Win win = player.AddWinStars(c.added, c.need, c.next);
    EXPECT_EQ(win.targetStars, c.target) << c.name;
    EXPECT_EQ(win.levelDone, c.done) << c.name;
    EXPECT_EQ(win.allFinished, c.all) << c.name;
    EXPECT_EQ(player.level, c.level) << c.name;
    EXPECT_EQ(player.starCount, c.stars) << c.name;
  }
}

TEST(DataPlayerTest, ReadsMembersByNameAndKeepsDefaultsForMissingOnes) {
  const struct {
    const char* text;
    DataPlayer player;
  } cases[] = {
      {R"({"starCount":2,"level":"000002"})", {"000002", 2}},
      {R"({"level":"000002"})", {"000002", 0}},
      {R"({"starCount":4})", {"000001", 4}},
      {R"({})", {"000001", 0}},
      {R"({"level":"000002","starCount":1,"extra":true})", {"000002", 1, {{"extra", true}}}},
  };
  // An absent member is no fault and takes its default, so even {} reads as a new player.
  for (const auto& c : cases)
    EXPECT_EQ(DataPlayer::FromJson(c.text), c.player) << c.text;
}

TEST(DataPlayerTest, TextsThatAreNoRecordAreRefused) {
  // A member that is present must have the right type: null is refused where a missing "level" is
  // not. 4294967296 is 2 to the power 32 and would turn into 0 if it were cut to 32 bits, so the
  // range has to be checked before narrowing.
  for (const char* text : {"", "{", "[]", "\"000001\"", "3", R"({"level":2})", R"({"level":null})",
                           R"({"starCount":"3"})", R"({"starCount":2.5})", R"({"starCount":-1})",
                           R"({"starCount":4294967296})"}) {
    std::string why;
    EXPECT_EQ(DataPlayer::FromJson(text, &why), std::nullopt) << text;
    EXPECT_THAT(why, Not(IsEmpty())) << text;
  }
}

class DataPlayerLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test programs that run at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() /
           ("tobbel-player-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, so each test starts
    // without a store on disk.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(DataPlayerLoadTest, FreshStoreStartsAtTheFirstLevel) {
  PersistentStore store(dir_);
  test::LogCapture logs;
  EXPECT_EQ(DataPlayer::Load(store, kConfig), (DataPlayer{"000001", 0}));
  EXPECT_THAT(logs.errors, IsEmpty());
  // Loading does not write the default player back; the key stays absent.
  EXPECT_FALSE(store.HasKey("playerdata"));
  EXPECT_FALSE(store.HasKey("playerdata.bad"));
}

TEST_F(DataPlayerLoadTest, SavedProgressIsRead) {
  PersistentStore store(dir_);
  store.SetString("playerdata", R"({"level":"000002","starCount":1})");
  test::LogCapture logs;
  EXPECT_EQ(DataPlayer::Load(store, kConfig), (DataPlayer{"000002", 1}));
  EXPECT_THAT(logs.errors, IsEmpty());
  // A good record is left in the store exactly as it was.
  EXPECT_EQ(store.GetString("playerdata"), R"({"level":"000002","starCount":1})");
}

TEST_F(DataPlayerLoadTest, RecordWithoutStarsReadsAsNoStars) {
  PersistentStore store(dir_);
  store.SetString("playerdata", R"({"level":"000002"})");
  EXPECT_EQ(DataPlayer::Load(store, kConfig), (DataPlayer{"000002", 0}));
}

// An unusable saved text restarts play at the first level, but is logged and kept aside on disk.
TEST_F(DataPlayerLoadTest, UnusableProgressIsLoggedKeptAsideAndReset) {
  const struct {
    const char* what;
    const char* text;
    const char* reason;
  } cases[] = {
      {"not JSON", R"({"level":"000002",)", "not JSON"},
      {"not an object", R"(["000002",1])", "not a JSON object"},
      {"level of the wrong type", R"({"level":2,"starCount":1})", "\"level\" is not a string"},
      {"stars of the wrong type", R"({"level":"000002","starCount":"1"})", "\"starCount\""},
      {"unknown level", R"({"level":"000042","starCount":1})",
       "level \"000042\" is not in the configuration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left a "playerdata.bad" behind, which would let this one pass without
    // writing its own.
    fs::remove_all(dir_);
    PersistentStore store(dir_);
    // An unrelated key, to show below that setting the bad record aside leaves the rest of the
    // store alone.
    store.SetInt("privacy", 1);
    store.SetString("playerdata", c.text);
    test::LogCapture logs;

    EXPECT_EQ(DataPlayer::Load(store, kConfig), (DataPlayer{"000001", 0}));

    // Exactly one error per bad record, and it must carry both the reason and the full text. The
    // ASSERT also protects the index below.
    ASSERT_THAT(logs.errors, SizeIs(1));
    EXPECT_THAT(logs.errors[0], HasSubstr(c.reason));
    EXPECT_THAT(logs.errors[0], HasSubstr(c.text));
    EXPECT_EQ(store.GetString("playerdata.bad"), c.text);
    EXPECT_FALSE(store.HasKey("playerdata"));

    // A second store on the same directory sees only what has reached the disk. The first is still
    // open, so Load itself must have saved the change and not left it to the destructor.
    const PersistentStore reopened(dir_);
    EXPECT_EQ(reopened.GetString("playerdata.bad"), c.text) << "kept on disk";
    EXPECT_FALSE(reopened.HasKey("playerdata"));
    EXPECT_EQ(reopened.GetInt("privacy"), 1) << "other keys untouched";

    // The next start finds no record and starts quietly.
    PersistentStore next(dir_);
    test::LogCapture quiet;
    EXPECT_EQ(DataPlayer::Load(next, kConfig), (DataPlayer{"000001", 0}));
    EXPECT_THAT(quiet.errors, IsEmpty());
  }
}

TEST_F(DataPlayerLoadTest, ConfigurationWithoutLevelsDoesNotDiscardProgress) {
  PersistentStore store(dir_);
  store.SetString("playerdata", R"({"level":"000042","starCount":1})");
  test::LogCapture logs;
  // The same level is refused against kConfig above. With no levels configured no id could be
  // known, so the check is passed over; otherwise a failed configuration load would wipe the
  // progress.
  EXPECT_EQ(DataPlayer::Load(store, DicData{}), (DataPlayer{"000042", 1}));
  EXPECT_THAT(logs.errors, IsEmpty());
  EXPECT_FALSE(store.HasKey("playerdata.bad"));
}

TEST_F(DataPlayerLoadTest, StoredNumberIsKeptAsDigits) {
  PersistentStore store(dir_);
  // The key holds an integer here instead of a text. Read as JSON, 7 is valid but no object, so it
  // is refused like any other bad record.
  store.SetInt("playerdata", 7);
  test::LogCapture logs;
  EXPECT_EQ(DataPlayer::Load(store, kConfig), (DataPlayer{"000001", 0}));
  EXPECT_THAT(logs.errors, SizeIs(1));
  EXPECT_EQ(store.GetString("playerdata.bad"), "7");
}

}  // namespace
}  // namespace tobbel
