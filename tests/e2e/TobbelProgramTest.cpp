// Runs the built tobbel executable as a child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ChildProcess.h"

namespace tobbel {
namespace {

using test::ChildProcess;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

const std::string kTobbel = std::string(TOBBEL_BIN_DIR) + "/tobbel";

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// Text for failure messages: how the child ended, then both of its output streams in full, so a
// failed check can be understood without running the program by hand.
std::string Describe(const ChildProcess::Result& r) {
  return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) +
         (r.killedByGuard ? ", killed by the guard" : "") + "\nstdout:\n" + r.out + "\nstderr:\n" +
         r.err;
}

// Each test gets its own folder for the store, scripts and logs.
struct TobbelProgram : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-e2e-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<std::string> Headless(std::vector<std::string> more) {
    more.insert(more.begin(), {"--headless", "--verbose", "--data-dir", (dir / "data").string()});
    return more;
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
};

TEST_F(TobbelProgram, HelpListsEveryFlag) {
  const auto r = ChildProcess::Run(kTobbel, {"--help"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_EQ(r.err, "");
  for (const char* flag :
       {"--headless", "--camera", "--data-dir", "--server", "--update-info-host",
        "--fallback-recognition", "--resources", "--input-script", "--quit-after", "--debug",
        "--log-file", "--fullscreen", "--window", "--version", "--help"}) {
    // The line break and two spaces in front and the space behind pin the flag to the start of its
    // own help line. A mention inside another flag's description does not count, and a flag listed
    // twice fails as well.
    EXPECT_EQ(Count(r.out, "\n  " + std::string(flag) + " "), 1U) << flag << "\n" << r.out;
  }
}

TEST_F(TobbelProgram, VersionNamesProgram) {
  const auto r = ChildProcess::Run(kTobbel, {"--version"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  // MatchesRegex must match the whole text, so anything printed before or after the version line
  // fails.
  EXPECT_THAT(r.out, ::testing::MatchesRegex("tobbel [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST_F(TobbelProgram, BadCommandLineExitsTwoWithOneLineOnStderr) {
  struct Case {
    std::vector<std::string> args;
    const char* flag;
  };
  // An unknown flag, two values that are refused, and a flag left without its value.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--headless", "--quit-after", "soon"}, "--quit-after"},
      {{"--fallback-recognition=10.0.0"}, "--fallback-recognition"},
      {{"--window"}, "--window"},
  };
  for (const Case& c : cases) {
    const auto r = ChildProcess::Run(kTobbel, c.args);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_EQ(r.out, "") << c.flag;
    EXPECT_THAT(r.err, HasSubstr(c.flag));
    EXPECT_THAT(r.err, HasSubstr("try 'tobbel --help'"));
    // One line break in all means that the reason and the hint share a line.
    EXPECT_EQ(Count(r.err, "\n"), 1U) << r.err;
  }
}

TEST_F(TobbelProgram, HeadlessQuitsAfterGameTime) {
  const auto r = ChildProcess::Run(kTobbel, Headless({"--quit-after", "0.5"}));
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("quit: after"));
}

// Without --headless the window is the front end; with no display to open it on, the run stops at
// once with a clear message instead of seeming to hang.
TEST_F(TobbelProgram, WithoutADisplayTheWindowRunStopsWithAClearError) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  ::setenv("DISPLAY", ":65000", 1);  // no X server there
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  const auto r = ChildProcess::Run(kTobbel, {"--verbose", "--quit-after", "0.1", "--data-dir",
                                             (dir / "data").string(), "--window=640x480"});
  ::unsetenv("SDL_VIDEODRIVER");
  if (display != nullptr) {
    ::setenv("DISPLAY", saved.c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_EQ(Count(r.err, "cannot open the window"), 1U) << r.err;
  EXPECT_THAT(r.err, Not(HasSubstr("frame loop")));
}

TEST_F(TobbelProgram, QuitLineOfInputScriptEndsRun) {
  // No --quit-after is given, so the script's last line is what has to end the run.
  const std::string script = Write("keys.txt", "# walk\n0.1 Right\n0.2 Return\n0.3 quit\n");
  const auto r = ChildProcess::Run(kTobbel, Headless({"--input-script", script}));
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("quit: requested"));
}

TEST_F(TobbelProgram, BadInputScriptLineExitsTwoBeforeStarting) {
  const std::string script = Write("keys.txt", "0.1 Right\n# fine\n0.2 Enter\n");
  const auto r = ChildProcess::Run(kTobbel, Headless({"--input-script", script}));
  EXPECT_EQ(r.exitCode, 2) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr(script + ":3:"));
  EXPECT_THAT(r.err, HasSubstr("'Enter'"));
  EXPECT_THAT(r.err, Not(HasSubstr("frame loop")));
}

TEST_F(TobbelProgram, QuitSignalEndsRunCleanly) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ChildProcess child(kTobbel, Headless({}));
    // The signal is sent only once the loop reports that it runs. Sent earlier, it could reach the
    // child before the program is ready for it and end it by the signal's default action.
    ASSERT_TRUE(child.WaitForStderr("frame loop: running")) << "signal " << signal;
    child.Signal(signal);
    const auto r = child.Wait();
    EXPECT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_THAT(r.err, HasSubstr("quit: signal " + std::to_string(signal)));
  }
}

TEST_F(TobbelProgram, LogFileGetsTheLogLines) {
  const fs::path log = dir / "tobbel.log";
  // Here the value is joined to its flag with an equals sign, while other runs pass it as an
  // argument of its own. Even a run of zero length must log both its start and its end.
  const auto r = ChildProcess::Run(kTobbel, Headless({"--quit-after=0", "--log-file", log}));
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_THAT(text, HasSubstr("D start: tobbel "));
  EXPECT_THAT(text, HasSubstr("D quit: after"));
}

// The terminal: errors and warnings alone (the unreadable progress is one), in the program's
// words; the log file has every line; --verbose puts every line on the terminal too.
TEST_F(TobbelProgram, TheTerminalShowsTheErrorsAndTheLogFileEverything) {
  fs::create_directories(dir / "data");
  const fs::path log = dir / "quiet.log";
  const auto store = [&] {
    std::ofstream(dir / "data" / "store.json") << R"({"playerdata": "{not json"})";
  };
  store();
  const auto quiet =
      ChildProcess::Run(kTobbel, {"--headless", "--data-dir", (dir / "data").string(),
                                  "--quit-after", "0.1", "--log-file", log.string()});
  ASSERT_EQ(quiet.exitCode, 0) << Describe(quiet);
  EXPECT_THAT(quiet.err, HasSubstr("tobbel: playerdata unusable"));
  EXPECT_THAT(quiet.err, Not(HasSubstr("D ")));
  EXPECT_THAT(quiet.err, Not(HasSubstr("quit: after")));
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_THAT(text, HasSubstr("D start: tobbel "));
  EXPECT_THAT(text, HasSubstr("E playerdata unusable"));
  EXPECT_THAT(text, HasSubstr("D quit: after"));

  store();
  const auto verbose = ChildProcess::Run(kTobbel, {"--headless", "--verbose", "--data-dir",
                                                   (dir / "data").string(), "--quit-after", "0.1"});
  ASSERT_EQ(verbose.exitCode, 0) << Describe(verbose);
  EXPECT_THAT(verbose.err, HasSubstr("D start: tobbel "));
  EXPECT_THAT(verbose.err, HasSubstr("E playerdata unusable"));
  EXPECT_THAT(verbose.err, HasSubstr("D quit: after"));
}

TEST_F(TobbelProgram, SecondBackPressQuits) {
  const std::string script = Write("keys.txt", "0.5 Escape\n1.0 Escape\n");
  const auto r = ChildProcess::Run(kTobbel, Headless({"--input-script", script}));
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("D Native ShowSystemTips: msg 再按一次返回退出\n"));
  // The line break right after the word tells this line from those that go on with a reason, such
  // as "quit: after".
  EXPECT_THAT(r.err, HasSubstr("D quit\n"));
}

TEST_F(TobbelProgram, BrokenConfigurationStopsBeforeTheScene) {
  const fs::path resources = dir / "resources";
  // The test damages a copy, so the resources that other tests read stay whole.
  fs::copy(TOBBEL_RESOURCES_DIR, resources, fs::copy_options::recursive);
  const fs::path config = resources / "Data" / "Config.json";
  std::ifstream in(config);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Ends with the quote that opens the value, so text inserted right behind it becomes the value's
  // first character: "1-4" would turn into "x1-4". Only the first row with this column is changed.
  const std::string from = "\"RANGE_M\": \"";
  const std::size_t at = text.find(from);
  // Without a match the insert position below would be meaningless, so the test stops here.
  ASSERT_NE(at, std::string::npos);
  text.insert(at + from.size(), "x");  // a range that does not parse
  std::ofstream(config) << text;

  const auto r = ChildProcess::Run(
      kTobbel, Headless({"--resources", resources.string(), "--quit-after", "0"}));
  EXPECT_NE(r.exitCode, 0) << Describe(r);
  // The message has to name both the form and the column, so that whoever edits the file can find
  // the bad value.
  EXPECT_THAT(r.err, HasSubstr("LEVEL"));
  EXPECT_THAT(r.err, HasSubstr("RANGE_M"));
  EXPECT_THAT(r.err, Not(HasSubstr("frame loop")));
}

TEST_F(TobbelProgram, UnreadableSavedProgressIsKeptAside) {
  fs::create_directories(dir / "data");
  // The store file itself is valid JSON; only the text held under playerdata is not. The store
  // therefore opens, and the failure comes when the record is parsed.
  std::ofstream(dir / "data" / "store.json") << R"({"playerdata": "{not json"})";
  const auto r = ChildProcess::Run(kTobbel, Headless({"--quit-after", "0.1"}));
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  std::ifstream in(dir / "data" / "store.json");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The unreadable text has to come back unchanged under the new key.
  EXPECT_THAT(text, HasSubstr("\"playerdata.bad\": \"{not json\""));
}

}  // namespace
}  // namespace tobbel
