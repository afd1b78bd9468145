/*
 * Follows the player's progress between the game object and the persistent store: SaveData writes
 * it under "playerdata" as JSON text, and a game created after a reset of the singletons reads it
 * back. The fixture's temporary directory holds the record, and a second PersistentStore on it
 * looks at the data from outside. A simulated restart needs its steps in order: reset, open the
 * shared store on that directory, then ask for the game.
 */
#include "flow/GameManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "app/Singletons.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/services/PersistentStore.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/ProgramGame.h"
#include "support/TempStore.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;

class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR); }
  test::TempStore store_{"tobbel-gm"};
};

TEST_F(GameManagerTest, FreshStartIsTheFirstLevelWithoutStars) {
  EXPECT_EQ(test::Game().voPlayer.level, "000001");
  EXPECT_EQ(test::Game().voPlayer.starCount, 0);
}

TEST_F(GameManagerTest, SavedProgressIsReadAtNextStart) {
  GameManager& game = test::Game();
  game.voPlayer.level = "000002";
  game.voPlayer.starCount = 2;
  game.SaveData();
  // A separate store instance has to load the record from the directory, so this shows that
  // SaveData wrote it there and not just into the shared instance's memory.
  EXPECT_EQ(PersistentStore(store_.Dir()).GetString("playerdata"),
            R"({"level":"000002","starCount":2})");

  Singletons::ResetForTests();
  PersistentStore::Shared().Open(store_.Dir());  // as a new run would
  EXPECT_EQ(test::Game().voPlayer.level, "000002");
  EXPECT_EQ(test::Game().voPlayer.starCount, 2);
}

// A record a newer version wrote: the win's save keeps what this version does not know.
TEST_F(GameManagerTest, AWinsSaveKeepsTheMembersItDoesNotKnow) {
  {
    PersistentStore newer(store_.Dir());
    newer.SetString("playerdata",
                    R"({"level":"000001","starCount":2,"gems":17,"avatar":{"hat":"red"}})");
    ASSERT_TRUE(newer.Save());
  }
  Singletons::ResetForTests();
  PersistentStore::Shared().Open(store_.Dir());
  GameManager& game = test::Game();
  ASSERT_EQ(game.voPlayer.starCount, 2);
  // Two stars plus one reach the three needed, so the level is done: the player moves to "000002"
  // and the count goes back to 0.
  ASSERT_TRUE(game.voPlayer.AddWinStars(1, 3, "000002").levelDone);
  game.SaveData();

  const std::optional<std::string> saved = PersistentStore(store_.Dir()).GetString("playerdata");
  ASSERT_TRUE(saved);
  EXPECT_EQ(nlohmann::json::parse(*saved),
            nlohmann::json::parse(
                R"({"level":"000002","starCount":0,"gems":17,"avatar":{"hat":"red"}})"));
  // Comparing parsed JSON ignores the order of members, so the raw text is checked as well: the
  // known members come first.
  EXPECT_TRUE(saved->starts_with(R"({"level":"000002","starCount":0,)")) << *saved;
}

TEST_F(GameManagerTest, StartPostsViewInfoShowAndLeavesProgressAlone) {
  const test::EventLog starts({ENUM_EVENT::VIEW_INFO_SHOW});
  test::LogCapture capture;
  GameManager& game = test::Game();
  game.Start("000002");
  game.Start();
  EXPECT_EQ(starts.seen.size(), 2U);
  EXPECT_EQ(game.voPlayer.level, "000001");
  EXPECT_THAT(capture.debug, ::testing::Contains(::testing::HasSubstr("000002")));
  EXPECT_FALSE(PersistentStore::Shared().HasKey("playerdata"));
}

}  // namespace
}  // namespace tobbel
