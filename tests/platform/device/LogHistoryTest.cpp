/*
 * Exercises a bounded history of log lines that overwrites its oldest entry once full and hands
 * back copies of the newest ones, oldest first. Most tests fill a history of their own with
 * numbered lines, so the expected remainder can be read off the numbers. The others cover the
 * counter of changes, the byte limit on a line, the shared instance fed by Log, and several
 * threads writing while one reads.
 */
#include "platform/device/LogHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/Log.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::string> Texts(const std::vector<LogHistory::Line>& lines) {
  std::vector<std::string> out;
  for (const LogHistory::Line& line : lines)
    out.push_back(line.text);
  return out;
}

TEST(LogHistoryTest, KeepsTheLatestLinesInOrderAndDropsTheOldest) {
  struct Case {
    std::size_t capacity;
    int added;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {3, 0, {}},
      {3, 2, {"1", "2"}},
      {3, 3, {"1", "2", "3"}},
      {3, 4, {"2", "3", "4"}},
      {3, 8, {"6", "7", "8"}},  // the ring has gone round more than once
      {0, 2, {"2"}},            // no capacity is taken as one line
  };
  for (const Case& c : cases) {
    LogHistory history(c.capacity);
    for (int n = 1; n <= c.added; ++n)
      history.Add(false, std::to_string(n));
    EXPECT_THAT(Texts(history.Latest()), ElementsAreArray(c.kept))
        << "capacity " << c.capacity << ", " << c.added << " added";
  }
}

TEST(LogHistoryTest, LatestCountGivesTheNewestOfTheKeptLines) {
  LogHistory history(4);
  for (int n = 1; n <= 6; ++n)
    history.Add(n == 5, std::to_string(n));
  EXPECT_THAT(Texts(history.Latest(2)), ElementsAre("5", "6"));
  EXPECT_THAT(Texts(history.Latest(10)), ElementsAre("3", "4", "5", "6"));
  EXPECT_TRUE(history.Latest(0).empty());
  const std::vector<LogHistory::Line> last = history.Latest(2);
  EXPECT_TRUE(last[0].isError);
  EXPECT_FALSE(last[1].isError) << "a reused slot takes the new line's kind";
}

TEST(LogHistoryTest, ClearForgetsAndEveryChangeIsCounted) {
  LogHistory history(3);
  history.Add(false, "a");
  history.Add(false, "b");
  // Only differences from this value are checked, so the test does not depend on where the counter
  // stands after two adds.
  const std::uint64_t before = history.Changes();
  history.Clear();
  EXPECT_TRUE(history.Latest().empty());
  EXPECT_GT(history.Changes(), before);
  history.Add(true, "c");
  EXPECT_THAT(Texts(history.Latest()), ElementsAre("c")) << "nothing from before the clear";
  // The clear and the add after it count once each. Clearing does not set the counter back, so a
  // reader comparing counts can tell that something changed.
  EXPECT_EQ(history.Changes(), before + 2);
}

TEST(LogHistoryTest, LongLinesAreCutBetweenCharacters) {
  LogHistory history(2);
  std::string wide;  // three-byte characters, so the byte limit falls inside one of them
  // The loop ends only when the text is more than six bytes over the limit, so it is sure to be
  // cut.
  while (wide.size() <= LogHistory::kMaxLineBytes + 6)
    wide += "\xE5\x8D\x81";  // 十
  history.Add(false, wide);
  history.Add(false, std::string(LogHistory::kMaxLineBytes, 'x'));
  const std::vector<LogHistory::Line> lines = history.Latest();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_LE(lines[0].text.size(), LogHistory::kMaxLineBytes);
  // Backing up to a character boundary costs at most two bytes here. A length divisible by three
  // then proves that the last character is whole.
  EXPECT_GT(lines[0].text.size(), LogHistory::kMaxLineBytes - 3);
  EXPECT_EQ(lines[0].text.size() % 3, 0U) << "no character split";
  EXPECT_EQ(lines[0].text, wide.substr(0, lines[0].text.size()));
  EXPECT_EQ(lines[1].text.size(), LogHistory::kMaxLineBytes) << "a line at the limit is whole";
}

TEST(LogHistoryTest, TheLogFeedsTheSharedHistory) {
  test::LogCapture capture;  // keeps the lines off stderr
  Log::Debug("history probe: debug");
  Log::Error("history probe: error");
  // The shared history belongs to the whole process and may hold lines from other tests, so only
  // the newest two are looked at.
  const std::vector<LogHistory::Line> lines = LogHistory::Shared().Latest(2);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].text, "history probe: debug");
  EXPECT_FALSE(lines[0].isError);
  EXPECT_EQ(lines[1].text, "history probe: error");
  EXPECT_TRUE(lines[1].isError);
}

TEST(LogHistoryTest, LinesFromSeveralThreadsStayWholeAndInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 500;
  LogHistory history(64);
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&history, t] {
      for (int n = 0; n < kLinesEach; ++n)
        history.Add(false, "thread " + std::to_string(t) + " line " + std::to_string(n));
    });
  }
  // How far the writers have got is unknown here, so the capacity is the only thing that can be
  // checked.
  for (int read = 0; read < 50; ++read) {  // reading while they write
    EXPECT_LE(history.Latest().size(), 64U);
  }
  for (std::thread& w : writers)
    w.join();

  const std::vector<LogHistory::Line> kept = history.Latest();
  ASSERT_EQ(kept.size(), 64U);
  // Last line number seen from each thread. Threads may interleave freely, but the numbers of one
  // thread must rise.
  std::map<int, int> lastOf;
  for (const LogHistory::Line& line : kept) {
    int thread = -1;
    int n = -1;
    ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d", &thread, &n), 2) << line.text;
    // sscanf ignores whatever follows the second number, so the text is rebuilt and compared whole
    // to catch mixed or leftover characters.
    EXPECT_EQ(line.text, "thread " + std::to_string(thread) + " line " + std::to_string(n));
    if (lastOf.contains(thread)) {
      EXPECT_GT(n, lastOf[thread]) << line.text;
    }
    lastOf[thread] = n;
  }
  // All 4 x 500 = 2000 adds are counted, although only 64 lines are kept.
  EXPECT_EQ(history.Changes(), static_cast<std::uint64_t>(kThreads * kLinesEach));
}

}  // namespace
}  // namespace tobbel
