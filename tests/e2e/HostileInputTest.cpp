// The built game and level tool given hostile files: each case ends with a clear line and a clean
// exit code (or play that goes on), and nothing saved is lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace tobbel {
namespace {

using test::ChildProcess;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

const std::string kTobbel = std::string(TOBBEL_BIN_DIR) + "/tobbel";
const std::string kLevels = std::string(TOBBEL_BIN_DIR) + "/tobbel-levels";
// The level tool is one of the developers' programs (TOBBEL_TOOLS): without it only the game is
// tried.
#ifdef TOBBEL_WITH_LEVEL_TOOL
constexpr bool kWithLevelTool = true;
#else
constexpr bool kWithLevelTool = false;
#endif

std::string Describe(const ChildProcess::Result& r) {
  return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) +
         (r.killedByGuard ? ", killed by the guard" : "") + "\nstderr:\n" + r.err.substr(0, 4000);
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Nested(int depth, std::string_view open, std::string_view close,
                   std::string_view inner = "1") {
  std::string text;
  text.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
  for (int i = 0; i < depth; ++i)
    text += open;
  text += inner;
  for (int i = 0; i < depth; ++i)
    text += close;
  return text;
}

// No line of what the program printed is long or holds a raw control byte.
void ExpectTidyOutput(const std::string& err) {
  std::size_t start = 0;
  while (start < err.size()) {
    const std::size_t end = std::min(err.find('\n', start), err.size());
    const std::string_view line(err.data() + start, end - start);
    EXPECT_LT(line.size(), 600U) << "a long line: " << line.substr(0, 200);
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_FALSE(byte < 0x20 && byte != '\t') << "a raw control byte in: " << line.substr(0, 200);
    }
    start = end + 1;
  }
}

struct HostileInput : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-hostile-" + std::to_string(getpid()));
  fs::path data = dir / "data";
  fs::path resources = dir / "resources";
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(data);
  }
  void TearDown() override { fs::remove_all(dir); }

  ChildProcess::Result Game(std::vector<std::string> more, double seconds = 0.2) {
    std::vector<std::string> args = {"--headless",  "--verbose",    "--data-dir",
                                     data.string(), "--quit-after", std::to_string(seconds)};
    args.insert(args.end(), more.begin(), more.end());
    return ChildProcess::Run(kTobbel, args);
  }
  ChildProcess::Result GameOn(const fs::path& tree, double seconds = 0.2) {
    return Game({"--resources", tree.string()}, seconds);
  }
  // A copy of the shipped tree to spoil.
  void CopyResources() { fs::copy(TOBBEL_RESOURCES_DIR, resources, fs::copy_options::recursive); }
  void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = Read(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  void WriteStore(const std::string& text) {
    std::ofstream(data / "store.json", std::ios::binary | std::ios::trunc) << text;
  }
};

// Case 1: a store nested far too deep is kept aside whole and the game plays on and saves again.
TEST_F(HostileInput, DeepStoreIsKeptAsideAndTheGameRuns) {
  const std::string deep = R"({"playerdata":5,"x":)" + Nested(100000, "[", "]") + "}";
  WriteStore(deep);
  const auto r = Game({});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("nested deeper than 64 levels"));
  EXPECT_EQ(Read(data / "store.json.corrupt"), deep) << "kept whole";
  EXPECT_FALSE(fs::exists(data / "store.json.tmp"));
  ExpectTidyOutput(r.err);
}

// Case 2 and the store named by a folder (11): a store that is there but cannot be read stops
// the start with exit 1 and is left exactly as it was.
TEST_F(HostileInput, UnreadableStoreStopsTheStartAndIsLeftAsItIs) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& store);
    const char* says;
  };
  const Case cases[] = {
      {"a link to itself", [](const fs::path& s) { fs::create_symlink(s, s); }, "cannot be read"},
      {"a folder", [](const fs::path& s) { fs::create_directory(s); }, "is a directory"},
      {"a FIFO", [](const fs::path& s) { ::mkfifo(s.c_str(), 0600); }, "not a regular file"},
      {"no read permission",
       [](const fs::path& s) {
         std::ofstream(s) << R"({"playerdata":"{\"level\":\"000005\",\"starCount\":2}"})";
         fs::permissions(s, fs::perms::none);
       },
       "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    fs::create_directories(data);
    const fs::path store = data / "store.json";
    c.make(store);
    if (std::string(c.name) == "no read permission" && ::geteuid() == 0) continue;  // root reads
    const auto r = Game({});
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_THAT(r.err, HasSubstr(c.says)) << Describe(r);
    EXPECT_THAT(r.err, HasSubstr("not starting"));
    EXPECT_THAT(r.err, Not(HasSubstr("frame loop")));
    EXPECT_FALSE(fs::exists(data / "store.json.corrupt"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(store))) << "left in place";
  }
}

// A data directory that cannot hold a store is reported at start, not at the first save (11).
TEST_F(HostileInput, DataDirectoryThatIsAFileStopsTheStart) {
  std::ofstream(dir / "file") << "x";
  const auto r = ChildProcess::Run(
      kTobbel, {"--headless", "--data-dir", (dir / "file").string(), "--quit-after", "0"});
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("is not a directory"));
}

// Case 3: a configuration nested far too deep, whole or in one cell, is refused with a short
// line; the game and the level tool both end cleanly.
TEST_F(HostileInput, DeepConfigurationIsRefusedByTheGameAndTheTool) {
  CopyResources();
  const fs::path config = resources / "Data" / "Config.json";
  const std::string shipped = Read(config);
  struct Case {
    const char* name;
    std::string text;
  };
  std::string inCell = shipped;
  inCell.replace(inCell.find("\"NAME\": \"1\""), 11, "\"NAME\": " + Nested(100000, "[", "]"));
  const Case cases[] = {{"whole", Nested(100000, "{\"a\":", "}")}, {"one cell", inCell}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(config, std::ios::trunc) << c.text;
    const auto r = GameOn(resources);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_THAT(r.err, HasSubstr("Data/Config: nested deeper than 64 levels, refused"));
    EXPECT_THAT(r.err, HasSubstr("the configuration has 1 fault(s)"));
    ExpectTidyOutput(r.err);
    if (!kWithLevelTool) continue;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", config.string()},
          std::vector<std::string>{"show", "000001", "--config", config.string()}}) {
      const auto t = ChildProcess::Run(kLevels, args);
      EXPECT_EQ(t.exitCode, 1) << args[0] << ": " << Describe(t);
      EXPECT_THAT(t.err, HasSubstr("nested deeper than 64 levels"));
      ExpectTidyOutput(t.err);
    }
  }
}

// Case 4: a template nested far too deep is refused; the scene without that part does not start.
TEST_F(HostileInput, DeepTemplateIsRefused) {
  CopyResources();
  std::ofstream(resources / "Screens" / "ViewFail.json", std::ios::trunc)
      << Nested(50000, R"({"children":[)", "]}", R"({"name":"leaf"})");
  const auto r = GameOn(resources);
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("Screens/ViewFail: nested deeper than 64 levels"));
  EXPECT_THAT(r.err, HasSubstr("no usable main scene"));
}

// Case 6: counts that size memory or work are held to bounds at start, quickly; so is the level
// tool, which no longer builds what the check refuses.
TEST_F(HostileInput, CountsOutsideTheirBoundsStopTheStart) {
  CopyResources();
  const fs::path config = resources / "Data" / "Config.json";
  const std::string shipped = Read(config);
  struct Case {
    const char* from;
    const char* to;
    const char* says;
  };
  const Case cases[] = {
      {R"("HEART_COUNT": "3")", R"("HEART_COUNT": "2147483647")",
       "HEART_COUNT: count ends above 9"},
      {R"("QUES_COUNT": "2")", R"("QUES_COUNT": "2147483647")", "QUES_COUNT: count ends above 20"},
      {R"("QUES_COUNT": "2")", R"("QUES_COUNT": "1000")", "QUES_COUNT: count ends above 20"},
      {R"("PLAYER_DEFAULT": "1-3")", R"("PLAYER_DEFAULT": "2000000000")",
       "PLAYER_DEFAULT: count ends above 999"},
      {R"("RANGE": "1-3")", R"("RANGE": "1-2147483647")", "RANGE: range ends above 999"},
      {R"("GAP": "3.0")", R"("GAP": "100000")", "GAP: decimal above 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = shipped;
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    std::ofstream(config, std::ios::trunc) << text;
    const auto r = GameOn(resources);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_THAT(r.err, HasSubstr(c.says));
    EXPECT_THAT(r.err, HasSubstr("the configuration has 1 fault(s)"));
    if (!kWithLevelTool) continue;
    const auto t = ChildProcess::Run(kLevels, {"check", config.string()}, std::chrono::seconds(10));
    EXPECT_EQ(t.exitCode, 1) << Describe(t);
    EXPECT_FALSE(t.killedByGuard);
    EXPECT_THAT(t.out, HasSubstr(c.says));
  }
}

// Case 7: kept-aside data never overwrites kept-aside data, whatever its type and whatever
// already holds the kept-aside name.
TEST_F(HostileInput, KeptAsideStoresAndRecordsNeverOverwriteEachOther) {
  fs::create_directory(data / "store.json.corrupt");  // the first name is taken by a folder
  WriteStore("first corrupt");
  auto r = Game({}, 0.1);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  WriteStore("second corrupt");
  r = Game({}, 0.1);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_TRUE(fs::is_directory(data / "store.json.corrupt"));
  EXPECT_EQ(Read(data / "store.json.corrupt.1"), "first corrupt");
  EXPECT_EQ(Read(data / "store.json.corrupt.2"), "second corrupt");
  EXPECT_THAT(r.err, HasSubstr("kept as " + (data / "store.json.corrupt.2").string()));

  WriteStore(R"({"playerdata": {"level": 7}, "playerdata.bad": "older"})");
  r = Game({}, 0.1);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  WriteStore(Read(data / "store.json").substr(0, Read(data / "store.json").rfind('}')) +
             R"(, "playerdata": null})");
  r = Game({}, 0.1);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  const std::string store = Read(data / "store.json");
  EXPECT_THAT(store, HasSubstr(R"("playerdata.bad": "older")"));
  EXPECT_THAT(store, HasSubstr(R"("playerdata.bad.1": "{\"level\":7}")"));
  EXPECT_THAT(store, HasSubstr(R"("playerdata.bad.2": "null")"));
}

// Case 8: a template the configuration or the main scene names, missing, stops the start.
TEST_F(HostileInput, MissingNamedTemplatesStopTheStart) {
  struct Case {
    const char* name;
    std::string file;
    const char* from;
    const char* to;
    const char* says;
  };
  const Case cases[] = {
      {"boss", "Data/Config.json", R"("BOSS": "boss_grass")", R"("BOSS": "nope")",
       R"(THEME "grass" column BOSS: template "Room/nope" missing)"},
      {"monsters", "Data/Config.json",
       R"("MONSTER": "monster_snow_1|monster_snow_2|monster_snow_3")",
       R"("MONSTER": "nope1|nope2")", R"(template "Room/nope2" missing)"},
      {"win screen", "Scenes/Main.json", R"({"template": "Screens/ViewWin"})",
       R"({"template": "Screens/NoWin"})", "no usable main scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(resources);
    CopyResources();
    Replace(resources / c.file, c.from, c.to);
    const auto r = GameOn(resources);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_THAT(r.err, HasSubstr(c.says));
    EXPECT_THAT(r.err, Not(HasSubstr("frame loop: running")));
  }
}

// Case 9: a file of the command line must be a regular file of bounded size.
TEST_F(HostileInput, SpecialFilesOnTheCommandLineAreRefusedWithExitTwo) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {"script from /dev/zero",
       kTobbel,
       {"--headless", "--input-script", "/dev/zero"},
       "not a regular file"},
      {"script from a FIFO",
       kTobbel,
       {"--headless", "--input-script", fifo.string()},
       "not a regular file"},
      {"script is a folder",
       kTobbel,
       {"--headless", "--input-script", dir.string()},
       "is a directory"},
      {"level check of a FIFO", kLevels, {"check", fifo.string()}, "not a regular file"},
      {"level check of /dev/zero", kLevels, {"check", "/dev/zero"}, "not a regular file"},
  };
  for (const Case& c : cases) {
    if (c.program == kLevels && !kWithLevelTool) continue;
    SCOPED_TRACE(c.name);
    const auto r = ChildProcess::Run(c.program, c.args, std::chrono::seconds(10));
    EXPECT_FALSE(r.killedByGuard);
    EXPECT_EQ(r.exitCode, 2) << Describe(r);
    EXPECT_THAT(r.err, HasSubstr(c.says));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// Case 11: bad bytes of a file reach the terminal escaped and short.
TEST_F(HostileInput, BadBytesAreEscapedAndShort) {
  WriteStore(R"({"playerdata": ")" + std::string("\\u001b[31m") + std::string(20 << 10, 'z') +
             "\"}");
  const auto r = Game({}, 0.1);
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_THAT(r.err, HasSubstr("\\x1B[31m"));
  ExpectTidyOutput(r.err);

  WriteStore(std::string("\x01\x02\xff") + "{" + std::string(5000, '\xfe'));
  const auto bad = Game({}, 0.1);
  ASSERT_EQ(bad.exitCode, 0) << Describe(bad);
  ExpectTidyOutput(bad.err);
}

}  // namespace
}  // namespace tobbel
