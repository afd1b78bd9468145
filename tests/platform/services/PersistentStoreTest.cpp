/*
 * Checks that PersistentStore keeps keyed texts and numbers in a folder across instances, and that
 * bad files, bad folders and sudden death do not break it. Changes stay in memory until Save, so
 * the tests look at the disk by opening a second store on the same folder. Where a logged error
 * matters, a LogCapture is set up before the store, since loading may already log.
 */
#include "platform/services/PersistentStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/LogCapture.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;

class PersistentStoreTest : public ::testing::Test {
 protected:
  // The process id and test name keep parallel runs apart, and the removal clears leftovers of an
  // earlier run. The folder is not created here: a store must cope without it, and tests that
  // write files by hand create it themselves.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tobbel-store-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PersistentStoreTest, SavedValuesComeBackInANewStore) {
  PersistentStore store(dir_);  // the folder does not exist yet
  EXPECT_FALSE(store.HasKey("playerdata"));
  store.SetString("playerdata", R"({"level":"000002","starCount":3})");
  store.SetInt("privacy", 1);
  ASSERT_TRUE(store.Save());

  PersistentStore again(dir_);
  EXPECT_EQ(again.GetString("playerdata"), R"({"level":"000002","starCount":3})");
  EXPECT_EQ(again.GetInt("privacy"), 1);
  EXPECT_EQ(again.GetString("privacy"), std::nullopt) << "a number is not a text";
  EXPECT_EQ(again.GetInt("missing"), std::nullopt);
}

// A number that does not fit must read as missing and not wrap round. -4294967295 would also
// become 1 if cut to 32 bits.
TEST_F(PersistentStoreTest, AWholeNumberOutside32BitsIsNoNumber) {
  struct Case {
    const char* stored;
    std::optional<std::int32_t> read;
  };
  const Case cases[] = {
      {"1", 1},
      {"-1", -1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"4294967297", std::nullopt},  // 2^32 + 1: 1 once cut to 32 bits
      {"-4294967295", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"1.0", std::nullopt},
      {"\"1\"", std::nullopt},
      {"true", std::nullopt},
  };
  fs::create_directories(dir_);
  for (const Case& c : cases) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the store below reads it.
    std::ofstream(dir_ / PersistentStore::kFileName) << "{\"privacy\": " << c.stored << "}";
    EXPECT_EQ(PersistentStore(dir_).GetInt("privacy"), c.read) << c.stored;
  }
}

TEST_F(PersistentStoreTest, UnsavedChangesAndDeleteAll) {
  PersistentStore store(dir_);
  store.SetInt("privacy", 1);
  ASSERT_TRUE(store.Save());
  store.SetInt("other", 2);
  // A fresh store sees the last saved state, so "other" is missing although the first store holds
  // it in memory.
  EXPECT_FALSE(PersistentStore(dir_).HasKey("other"));
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("privacy"));
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(PersistentStore(dir_).HasKey("privacy"));
}

TEST_F(PersistentStoreTest, CorruptFileIsKeptAsideAndStoreStartsEmpty) {
  fs::create_directories(dir_);
  // JSON broken off in the middle of a word. The same bytes must turn up in the file kept aside.
  std::ofstream(dir_ / PersistentStore::kFileName) << "{\"playerdata\": tru";
  test::LogCapture capture;
  PersistentStore store(dir_);
  EXPECT_FALSE(store.HasKey("playerdata"));
  ASSERT_EQ(capture.errors.size(), 1U);
  std::ifstream kept(dir_ / "store.json.corrupt");
  std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\"playerdata\": tru");
}

TEST_F(PersistentStoreTest, UnwritableFolderIsReportedNotThrown) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "file") << "x";
  test::LogCapture capture;
  // A plain file as parent makes creating the folder fail even for root, whom permission bits
  // would not stop.
  PersistentStore store(dir_ / "file" / "sub");  // a folder under a plain file
  store.SetInt("privacy", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(capture.errors.empty());
}

// A writer killed at random moments while it saves in a loop never leaves a torn store.
TEST_F(PersistentStoreTest, SurvivesKillDuringSave) {
  fs::create_directories(dir_);
  const std::string big(20000, 'x');  // long enough that a save takes several writes
  for (int round = 0; round < 20; ++round) {
    // The child says when its first save is done; the kill falls at a different moment of the
    // saves after it in every round.
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(saved[0]);
      PersistentStore store(dir_);
      // The loop has no way out, so the child stays here until it is killed and cannot run on into
      // the parent's checks.
      for (int i = 0;; ++i) {
        store.SetString("playerdata", big + std::to_string(i));
        store.SetInt("round", round);
        store.Save();
        if (i == 0) {
          const char done = 1;
          (void)!::write(saved[1], &done, 1);
        }
      }
    }
    ::close(saved[1]);
    char done = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0 and
    // fails the test instead of waiting forever.
    ASSERT_EQ(::read(saved[0], &done, 1), 1) << "round " << round << ": the child never saved";
    ::close(saved[0]);
    // The delay runs from 100 microseconds in round 0 to 100 + 700 * 19 = 13400 in round 19.
    std::this_thread::sleep_for(std::chrono::microseconds(100 + 700 * round));
    ::kill(child, SIGKILL);
    // Waiting for the child ensures that no writer is left when the store is opened again.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    test::LogCapture capture;
    PersistentStore after(dir_);
    // The message is built just on failure, so front() is not called on an empty list.
    EXPECT_TRUE(capture.errors.empty()) << "round " << round << ": " << capture.errors.front();
    ASSERT_TRUE(after.HasKey("playerdata")) << "round " << round;
    // Which save survived is unknown, so the counter at the end is left out and the long part must
    // be whole.
    EXPECT_EQ(after.GetString("playerdata")->substr(0, big.size()), big) << "round " << round;
  }
}

}  // namespace
}  // namespace tobbel
