/*
 * Checks which log lines reach stderr and which reach the log file under each setting. A test sets
 * the log's static switches, points file descriptor 2 at a temporary file, logs a debug and an
 * error line and compares the text read back. The switches outlive a test, so the fixture puts
 * them back after each one; the test that sets a log file clears it itself.
 */
#include "platform/device/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace tobbel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What the log writes on stderr while it lives: fd 2 points at a file of its own meanwhile.
class StderrCapture {
 public:
  StderrCapture() {
    // Flushed before the switch, so that bytes still buffered go to the old target and not into
    // the capture.
    std::fflush(stderr);
    saved_ = ::dup(2);
    std::FILE* file = std::tmpfile();
    file_ = file;
    ::dup2(::fileno(file), 2);
  }
  ~StderrCapture() {
    // Restores fd 2 even when Text was never called; after Text this does nothing, as saved_ is
    // already -1.
    Restore();
    if (file_ != nullptr) std::fclose(file_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Ends the capture: later writes go to the real stderr again. The rewind is needed because fd 2
  // was a duplicate of the file's descriptor and shared its offset, which the writes moved
  // forward.
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file_);
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_))
      text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

std::string Plain(std::string_view line) {
  return "plain: " + std::string(line);
}

// Each case as the program sets the log up, then the defaults again.
struct LogRouting : ::testing::Test {
  void TearDown() override {
    Log::SetVerbose(false);
    Log::SetWording(nullptr);
    Log::SetEchoToStderr(true);
  }
};

TEST_F(LogRouting, StderrShowsTheErrorsAloneInTheGivenWords) {
  Log::SetWording(&Plain);
  StderrCapture err;
  Log::Debug("debug line");
  Log::Error("error line");
  const std::string text = err.Text();
  EXPECT_THAT(text, Not(HasSubstr("debug line")));
  EXPECT_EQ(text, "plain: error line\n");
}

TEST_F(LogRouting, WithoutWordsTheErrorKeepsItsPrefix) {
  StderrCapture err;
  Log::Debug("debug line");
  Log::Error("error line");
  EXPECT_EQ(err.Text(), "E error line\n");
}

TEST_F(LogRouting, VerboseShowsEveryLineAsTheFileHasIt) {
  Log::SetWording(&Plain);
  Log::SetVerbose(true);
  StderrCapture err;
  Log::Debug("debug line");
  Log::Error("error line");
  EXPECT_EQ(err.Text(), "D debug line\nE error line\n");
}

TEST_F(LogRouting, TheFileHasEveryLineWhateverTheTerminalShows) {
  std::string name =
      std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
      "/tobbel-log-test-XXXXXX";
  // mkstemp fills in the X characters in place, hence the writable name.data().
  const int fd = ::mkstemp(name.data());
  ASSERT_GE(fd, 0);
  ::close(fd);
  Log::SetWording(&Plain);
  ASSERT_TRUE(Log::SetFile(name.c_str()));
  {
    StderrCapture err;
    Log::Debug("debug line");
    Log::Error("error line");
    EXPECT_EQ(err.Text(), "plain: error line\n");
  }
  Log::SetFile(nullptr);
  std::ifstream in(name);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(name.c_str());
  EXPECT_EQ(text, "D debug line\nE error line\n");
}

TEST_F(LogRouting, EchoOffKeepsStderrSilent) {
  // Verbose is on so that the echo switch alone has to silence both lines.
  Log::SetVerbose(true);
  Log::SetEchoToStderr(false);
  StderrCapture err;
  Log::Debug("debug line");
  Log::Error("error line");
  EXPECT_EQ(err.Text(), "");
}

}  // namespace
}  // namespace tobbel
