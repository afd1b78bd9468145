/*
 * Starts the program in-process through Program::Main and judges it by return value, error stream
 * and captured log lines. The fixture puts headless mode and a private data folder in front of
 * each test's own arguments, and writes the scripts that tests pass in. Runs ended by a quit line
 * or by --quit-after return 0, while a bad script or an unusable path returns 2 before the frame
 * loop is logged as running.
 */
#include "main/Program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// Runs the whole program in this process, headless, with its own data folder.
struct ProgramRun : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-program-" + std::to_string(getpid()));
  std::ostringstream out;
  std::ostringstream err;

  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--data-dir", (dir / "data").string()});
    return Program::Main(args, out, err);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program opens the file.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
};

TEST_F(ProgramRun, QuitLineOfScriptEndsRun) {
  test::LogCapture log;
  EXPECT_EQ(Run({"--input-script", Write("k.txt", "0 Return\n0.05 quit\n").string()}), 0);
  EXPECT_THAT(log.debug, Contains("quit: requested"));
  EXPECT_EQ(err.str(), "");
}

TEST_F(ProgramRun, QuitAfterEndsRunOnGameTime) {
  test::LogCapture log;
  EXPECT_EQ(Run({"--quit-after", "0.05"}), 0);
  EXPECT_THAT(log.debug, Contains(HasSubstr("quit: after")));
}

TEST_F(ProgramRun, BadScriptStopsBeforeAnyFrame) {
  test::LogCapture log;
  const fs::path script = Write("k.txt", "0 Return\n\n0.5 Jump\n");
  EXPECT_EQ(Run({"--input-script", script.string(), "--quit-after", "0"}), 2);
  EXPECT_THAT(err.str(), HasSubstr(script.string() + ":3:"));
  EXPECT_THAT(err.str(), HasSubstr("'Jump'"));
  EXPECT_THAT(log.debug, Not(Contains("frame loop: running")));
}

TEST_F(ProgramRun, LogFileGetsTheLogLines) {
  const fs::path logFile = dir / "t.log";
  {
    // The capture is alive during the run, so this also shows that capturing does not keep lines
    // from the log file.
    test::LogCapture quiet;
    ASSERT_EQ(Run({"--quit-after", "0", "--log-file", logFile.string()}), 0);
  }
  std::ifstream in(logFile);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_THAT(text.str(), HasSubstr("D start: tobbel "));
  EXPECT_THAT(text.str(), HasSubstr("D quit: after"));
}

TEST_F(ProgramRun, UnusableFilesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  const Case cases[] = {
      {{"--log-file", (dir / "no/such/dir/t.log").string()}, "--log-file"},
      {{"--resources", (dir / "missing").string()}, (dir / "missing").string()},
      {{"--resources", Write("file", "").string()}, "--resources"},
      {{"--input-script", (dir / "none.txt").string()}, "none.txt"},
  };
  for (const Case& c : cases) {
    test::LogCapture quiet;
    // The stream is shared by the cases, so text from the previous one has to go first.
    err.str("");
    EXPECT_EQ(Run(c.args), 2) << c.mentions;
    EXPECT_THAT(err.str(), HasSubstr(c.mentions));
    EXPECT_THAT(quiet.debug, Not(Contains("frame loop: running"))) << c.mentions;
  }
}

}  // namespace
}  // namespace tobbel
