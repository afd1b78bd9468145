/*
 * Checks that the server's log folds repeated failures and outages into a few lines, and that
 * lines written by several threads stay apart. The fixture gives the log a temporary file, and
 * each case reads that file back and compares it line by line. The folding cases pass in times
 * counted from one fixed start, so minutes go by without waiting.
 */
#include "ServerLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tobbel::server {
namespace {

using namespace std::chrono_literals;

class ServerLogTest : public ::testing::Test {
 protected:
  ServerLogTest() : file_(std::tmpfile()), log_(file_) {}
  ~ServerLogTest() override { std::fclose(file_); }
  // Reads the whole file from its start, so a second call returns the earlier lines again. The
  // last read stops at the end of the file, which is where the next log line must go, and C allows
  // a write straight after a read only there.
  std::vector<std::string> Lines() {
    std::fflush(file_);
    std::rewind(file_);
    std::string all;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
      all.append(chunk, n);
    std::vector<std::string> lines;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }
  // Declared before log_, whose constructor takes it: members are initialised in this order.
  std::FILE* file_;
  ServerLog log_;
  ServerLog::Clock::time_point t0_ = ServerLog::Clock::now();
};

TEST_F(ServerLogTest, ARepeatedFailureIsOneLineThenACountAMinute) {
  for (int i = 0; i < 500; ++i)
    log_.Folded("store", "store: disk full " + std::to_string(i), t0_ + i * 100ms);
  // 50 s of failures: only the first line so far.
  ASSERT_EQ(Lines().size(), 1U);
  EXPECT_EQ(Lines()[0], "tobbel-server: store: disk full 0");
  // The calls ran from 0 s to 49.9 s. The first was written at once and the other 499 waited for
  // this tick.
  log_.Tick(t0_ + 61s);
  ASSERT_EQ(Lines().size(), 2U);
  EXPECT_EQ(Lines()[1],
            "tobbel-server: store: 499 more like it in 61 s, the latest: store: disk "
            "full 499");
  log_.Tick(t0_ + 200s);  // nothing came again: nothing to say, and the key is forgotten
  EXPECT_EQ(Lines().size(), 2U);
  log_.Folded("store", "store: disk full again", t0_ + 201s);
  ASSERT_EQ(Lines().size(), 3U);
  EXPECT_EQ(Lines()[2], "tobbel-server: store: disk full again");
}

TEST_F(ServerLogTest, AnOutageIsOneLineAndOneWhenItIsOver) {
  for (int i = 0; i < 300; ++i)
    log_.Outage("store", "store: no database", t0_ + i * 10ms, t0_ + i * 10ms);
  log_.Over("store", t0_ - 1s, t0_ + 5s);  // started before the outage: tells nothing
  log_.Tick(t0_ + 30s);
  // The outage began at t0_, so its end at t0_ + 40 s gives the 40 s in the line.
  log_.Over("store", t0_ + 39s, t0_ + 40s);
  log_.Over("store", t0_ + 40s, t0_ + 41s);  // over once only
  // A call that started before the end fails after it: a straggler, not a new outage.
  log_.Outage("store", "store: no database", t0_ + 39500ms, t0_ + 42s);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "tobbel-server: store: no database");
  EXPECT_EQ(lines[1], "tobbel-server: store: working again after 40 s (300 failures in all)");
}

TEST_F(ServerLogTest, LinesOfManyThreadsStayWhole) {
  std::vector<std::thread> threads;
  const std::string long_(2000, 'x');
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        log_.Line("thread " + std::to_string(t) + " " + long_ + " end");
    });
  for (auto& thread : threads)
    thread.join();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 8U * 200U);
  for (const auto& line : lines) {
    ASSERT_EQ(line.rfind("tobbel-server: thread ", 0), 0U) << line.substr(0, 80);
    // The 4 is the length of " end". Thread numbers 0 to 7 have one digit, so one prefix length
    // fits every line.
    ASSERT_EQ(line.size(), std::string("tobbel-server: thread 0 ").size() + long_.size() + 4);
  }
}

}  // namespace
}  // namespace tobbel::server
