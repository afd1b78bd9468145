/*
 * Feeds lines to a RepeatedLineLog and compares the exact text it writes. The clock and the list
 * of written lines are shared globals that LogRun's constructor resets, so a second LogRun would
 * wipe the first one's output. Lines() moves the clock on after each line.
 */
#include "recognition/RepeatedLineLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tobbel {
namespace {

double now = 0.0;
std::vector<std::string> written;

struct LogRun {
  RepeatedLineLog log{[] { return now; },
                      [](std::string_view line) { written.emplace_back(line); }};
  LogRun() {
    now = 0.0;
    written.clear();
  }
  void Lines(const std::vector<std::string>& lines, double step) {
    for (const std::string& l : lines) {
      log.Debug(l);
      now += step;
    }
  }
};

TEST(RepeatedLineLogTest, RetryCycleIsWrittenOnceThenSummarised) {
  LogRun run;
  const std::vector<std::string> cycle = {"Trying to connect to :1.2.3.4:10080", "thread id: 7",
                                          "OnSockeError:ConnectionRefused"};
  // Fifteen lines within 0.15 s: the first three are written, the other twelve are held back and
  // counted once a new line comes.
  for (int i = 0; i < 5; ++i)
    run.Lines(cycle, 0.01);
  run.log.Debug("OnConnected");
  EXPECT_EQ(written, (std::vector<std::string>{cycle[0], cycle[1], cycle[2],
                                               "last message repeated 12 times", "OnConnected"}));
}

TEST(RepeatedLineLogTest, SummaryAfterTenSecondsThenTheCycleAgain) {
  LogRun run;
  run.Lines({"a", "a", "a"}, 4.0);  // the third comes 8 s after the first
  run.Lines({"a"}, 0.0);            // 12 s: held back since 4 s -> summary, written anew
  EXPECT_EQ(written, (std::vector<std::string>{"a", "last message repeated 2 times", "a"}));
}

TEST(RepeatedLineLogTest, DifferentLinesAreAllWritten) {
  LogRun run;
  // The second "a" comes only 0.5 s after the first, yet with four other lines between them it is
  // written again.
  run.Lines({"a", "b", "c", "d", "e", "a"}, 0.1);
  EXPECT_EQ(written, (std::vector<std::string>{"a", "b", "c", "d", "e", "a"}));
}

}  // namespace
}  // namespace tobbel
