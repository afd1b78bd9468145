/*
 * Checks how command line arguments become settings, through two entries. Options::Parse hands
 * back options or fills an error text, while Options::Read also writes to the streams it is given
 * and returns either options to run with or an exit code. Good and bad lines are tables, each
 * walked by one loop that puts the arguments into the failure message so a broken row can be
 * found. Good rows are compared as text made by Describe, bad rows by exit code and message. The
 * default data directory is tested through a faked environment lookup, so those results do not
 * depend on the machine's own variables.
 */
#include "main/Options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

namespace tobbel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using Args = std::vector<std::string>;

// Every field of the options as "name=value" words, so a table row can name the one it sets.
std::string Describe(const Options& o) {
  std::ostringstream s;
  // The three arrays are indexed by the numeric value of the enums, so their order must be that of
  // the enumerators in Options. An enumerator added or moved there needs the same change here, or
  // a row compares the wrong word or reads past the end.
  const char* const actions[] = {"run", "help", "version"};
  const char* const cameras[] = {"auto", "synthetic", "v4l2", "images"};
  const char* const scenes[] = {"main", "camera-test", "action-test"};
  // A space closes each word, and the rows include it, so a value has to match to its end:
  // "quit-after=1 " is not found in "quit-after=10 ". Flags print as 0 or 1. The camera's colon is
  // always written, which is why a camera without a location reads "camera=auto: ".
  s << "action=" << actions[static_cast<int>(o.GetAction())] << " headless=" << o.Headless()
    << " camera=" << cameras[static_cast<int>(o.GetCamera().kind)] << ":" << o.GetCamera().location
    << " scene=" << scenes[static_cast<int>(o.GetScene())] << " data-dir=" << o.DataDir().string()
    << " server=" << o.Server() << " update-info-host=" << o.UpdateInfoHost()
    << " fallback-recognition=" << o.FallbackRecognition()
    << " resources=" << (o.Resources() ? o.Resources()->string() : "default")
    << " input-script=" << (o.InputScript() ? o.InputScript()->string() : "none") << " quit-after=";
  // No limit and a limit of 0 are different results, so the unset case gets a word of its own. A
  // set value is printed as a number rather than as it was typed: ".5" comes out as 0.5.
  if (o.QuitAfter()) {
    s << *o.QuitAfter();
  } else {
    s << "never";
  }
  s << " debug=" << o.Debug() << " log-file=" << (o.LogFile() ? o.LogFile()->string() : "none")
    << " fullscreen=" << o.Fullscreen() << " window=" << o.Window().width << "x"
    << o.Window().height << " renderer=" << RendererChoice::Name(o.Renderer()) << " screenshots=";
  // Each shot ends with a comma and the list keeps its order, so a row also pins the order:
  // 2:b.png given before 0:a:b.png stays first. With no shots only the closing space follows the
  // equals sign.
  for (const Options::Screenshot& shot : o.Screenshots())
    s << shot.seconds << ":" << shot.file.string() << ",";
  s << " ";
  return s.str();
}

// Stands for an environment in which no variable is set: like getenv, it answers null for an
// unknown name.
const char* NoEnvironment(const char*) {
  return nullptr;
}

// A row lists only the words it cares about, and the rest of the description goes unchecked. The
// row without arguments is the one that pins the defaults.
TEST(OptionsTest, GoodCommandLines) {
  struct Case {
    Args args;
    std::vector<std::string> expect;  // words of Describe
  };
  const Case cases[] = {
      {{},
       {"action=run ", "headless=0 ", "camera=auto: ", "server=127.0.0.1 ",
        "update-info-host=127.0.0.1 ", "fallback-recognition=127.0.0.1 ", "resources=default ",
        "input-script=none ", "quit-after=never ", "debug=0 ", "log-file=none ", "fullscreen=0 ",
        "window=1280x720 ", "renderer=auto ", "screenshots= "}},
      {{"--renderer", "software"}, {"renderer=software "}},
      {{"--renderer=gpu"}, {"renderer=gpu "}},
      {{"--renderer", "gpu", "--renderer", "auto"}, {"renderer=auto "}},
      {{"--headless"}, {"headless=1 "}},
      {{"--camera", "synthetic"}, {"camera=synthetic: "}},
      {{"--scene", "camera-test"}, {"scene=camera-test "}},
      {{"--scene=action-test"}, {"scene=action-test "}},
      {{"--scene", "action-test", "--scene", "main"}, {"scene=main "}},
      {{"--camera=v4l2"}, {"camera=v4l2: "}},
      {{"--camera", "v4l2:/dev/video2"}, {"camera=v4l2:/dev/video2 "}},
      {{"--camera=images:/tmp/pics"}, {"camera=images:/tmp/pics "}},
      {{"--camera", "images:a:b"}, {"camera=images:a:b "}},
      {{"--data-dir", "/var/lib/t"}, {"data-dir=/var/lib/t "}},
      // The update-info host goes with the server unless it is given apart, in either order.
      {{"--server=example.org"}, {"server=example.org ", "update-info-host=example.org "}},
      {{"--update-info-host", "10.0.0.2"}, {"update-info-host=10.0.0.2 ", "server=127.0.0.1 "}},
      {{"--server", "a", "--update-info-host", "b"}, {"server=a ", "update-info-host=b "}},
      {{"--update-info-host", "b", "--server", "a"}, {"server=a ", "update-info-host=b "}},
      {{"--fallback-recognition", "192.168.1.20"}, {"fallback-recognition=192.168.1.20 "}},
      {{"--fallback-recognition=0.0.0.0"}, {"fallback-recognition=0.0.0.0 "}},
      {{"--fallback-recognition", "255.255.255.255"}, {"fallback-recognition=255.255.255.255 "}},
      {{"--resources", "res"}, {"resources=res "}},
      {{"--input-script=keys.txt"}, {"input-script=keys.txt "}},
      {{"--quit-after", "0"}, {"quit-after=0 "}},
      {{"--quit-after=2.5"}, {"quit-after=2.5 "}},
      {{"--quit-after", ".5"}, {"quit-after=0.5 "}},
      {{"--debug"}, {"debug=1 "}},
      {{"--log-file", "/tmp/t.log"}, {"log-file=/tmp/t.log "}},
      {{"--log-file=a=b"}, {"log-file=a=b "}},  // only the first '=' splits
      {{"--fullscreen", "--window", "800x600"}, {"fullscreen=1 ", "window=800x600 "}},
      {{"--window=1x16384"}, {"window=1x16384 "}},
      {{"--server", "a", "--server", "b"}, {"server=b "}},  // the last one counts
      {{"--headless", "--quit-after", "1", "--input-script", "k", "--debug"},
       {"headless=1 ", "quit-after=1 ", "input-script=k ", "debug=1 "}},
      {{"--screenshot-at", "1.5:shot.png"}, {"screenshots=1.5:shot.png, "}},
      {{"--screenshot-at=2:b.png", "--screenshot-at", "0:a:b.png"},
       {"screenshots=2:b.png,0:a:b.png, "}},  // every one counts, the first ':' splits
      {{"--help"}, {"action=help "}},
      {{"--version"}, {"action=version "}},
      {{"--version", "--bogus"}, {"action=version "}},  // reading ends at --version
  };
  for (const Case& c : cases) {
    const std::string line = ::testing::PrintToString(c.args);
    std::string error;
    const std::optional<Options> options = Options::Parse(c.args, error);
    // A failed parse ends the test here, because the options are dereferenced next. The word
    // checks below use EXPECT instead, so one run shows every wrong word of a row.
    ASSERT_TRUE(options.has_value()) << line << ": " << error;
    const std::string described = Describe(*options);
    for (const std::string& word : c.expect) {
      EXPECT_THAT(described, HasSubstr(word)) << line;
    }
  }
}

TEST(OptionsTest, BadCommandLinesExitWithUsageErrorNamingFlagAndValue) {
  struct Case {
    Args args;
    std::string flag;
    std::string value;  // empty: no value to name
  };
  // Rows differ from a good line in one detail where possible: letter case, a value given to a
  // switch, a missing value, a number out of range. In "--server --headless" the next flag is not
  // taken as the value, so --server is reported as lacking one. The last two rows pin that
  // arguments are read from left to right, so a later --help does not hide an earlier error.
  const Case cases[] = {
      {{"--bogus"}, "--bogus", ""},
      {{"--bogus=1"}, "--bogus", ""},
      {{"--Headless"}, "--Headless", ""},
      {{"-h"}, "-h", ""},
      {{"play"}, "play", ""},
      {{"--"}, "--", ""},
      {{"--headless=yes"}, "--headless", "yes"},
      {{"--help=me"}, "--help", "me"},
      {{"--server"}, "--server", ""},
      {{"--server", "--headless"}, "--server", ""},
      {{"--server="}, "--server", "''"},
      {{"--server", "a b"}, "--server", "a b"},
      {{"--server", "host:8080"}, "--server", "host:8080"},
      {{"--update-info-host", "http://x"}, "--update-info-host", "http://x"},
      {{"--fallback-recognition", "256.1.1.1"}, "--fallback-recognition", "256.1.1.1"},
      {{"--fallback-recognition", "1.2.3"}, "--fallback-recognition", "1.2.3"},
      {{"--fallback-recognition", "1.2.3.4.5"}, "--fallback-recognition", "1.2.3.4.5"},
      {{"--fallback-recognition", "01.2.3.4"}, "--fallback-recognition", "01.2.3.4"},
      {{"--fallback-recognition", "1..3.4"}, "--fallback-recognition", "1..3.4"},
      {{"--fallback-recognition", "1.2.3.4."}, "--fallback-recognition", "1.2.3.4."},
      {{"--fallback-recognition", "1.2.3.-4"}, "--fallback-recognition", "1.2.3.-4"},
      {{"--fallback-recognition", "localhost"}, "--fallback-recognition", "localhost"},
      {{"--fallback-recognition"}, "--fallback-recognition", ""},
      {{"--renderer", "opengl"}, "--renderer", "opengl"},
      {{"--renderer", "GPU"}, "--renderer", "GPU"},
      {{"--renderer"}, "--renderer", ""},
      {{"--quit-after", "-1"}, "--quit-after", "-1"},
      {{"--quit-after", "+1"}, "--quit-after", "+1"},
      {{"--quit-after", "soon"}, "--quit-after", "soon"},
      {{"--quit-after", "1s"}, "--quit-after", "1s"},
      {{"--quit-after", "inf"}, "--quit-after", "inf"},
      {{"--quit-after", "nan"}, "--quit-after", "nan"},
      {{"--quit-after="}, "--quit-after", "''"},
      {{"--window", "800"}, "--window", "800"},
      {{"--window", "0x600"}, "--window", "0x600"},
      {{"--window", "800x"}, "--window", "800x"},
      {{"--window", "x600"}, "--window", "x600"},
      {{"--window", "800x600x2"}, "--window", "800x600x2"},
      {{"--window", "800X600"}, "--window", "800X600"},
      {{"--window", "99999x600"}, "--window", "99999x600"},
      {{"--camera", "webcam"}, "--camera", "webcam"},
      {{"--scene", "game"}, "--scene", "game"},
      {{"--scene", "Camera-Test"}, "--scene", "Camera-Test"},
      {{"--camera", "v4l2:"}, "--camera", "v4l2:"},
      {{"--camera", "images"}, "--camera", "images"},
      {{"--camera=images:"}, "--camera", "images:"},
      {{"--data-dir="}, "--data-dir", "''"},
      {{"--resources"}, "--resources", ""},
      {{"--input-script="}, "--input-script", "''"},
      {{"--log-file"}, "--log-file", ""},
      {{"--screenshot-at", "5"}, "--screenshot-at", "5"},
      {{"--screenshot-at", ":shot.png"}, "--screenshot-at", ":shot.png"},
      {{"--screenshot-at", "-1:shot.png"}, "--screenshot-at", "-1:shot.png"},
      {{"--headless", "--quit-after", "x", "--help"}, "--quit-after", "x"},
      {{"--bogus", "--help"}, "--bogus", ""},  // an error before --help still counts
  };
  for (const Case& c : cases) {
    const std::string line = ::testing::PrintToString(c.args);
    std::ostringstream out;
    std::ostringstream err;
    const std::variant<Options, int> read = Options::Read(c.args, out, err);
    // Holding an int means the program should stop with that exit code; holding Options means it
    // should run. The check must come before std::get, which throws on the wrong alternative.
    ASSERT_TRUE(std::holds_alternative<int>(read)) << line;
    EXPECT_EQ(std::get<int>(read), 2) << line;
    EXPECT_EQ(out.str(), "") << line;
    const std::string message = err.str();
    EXPECT_THAT(message, StartsWith("tobbel: ")) << line;
    EXPECT_THAT(message, HasSubstr(c.flag)) << line;
    if (!c.value.empty()) {
      // Messages quote the value, so a b is searched for as 'a b'. The marker '' stands for an
      // empty value and is already quoted; wrapping it again would search for four quotes in a
      // row.
      EXPECT_THAT(message, HasSubstr(c.value == "''" ? c.value : "'" + c.value + "'")) << line;
    }
    EXPECT_THAT(message, HasSubstr("try 'tobbel --help'")) << line;
    // The first line break must also be the last character. For an empty message both sides would
    // be npos, as size() - 1 wraps around, so that case is caught by the StartsWith check above.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
  }
}

TEST(OptionsTest, HelpListsEveryFlagOnItsOwnLine) {
  std::ostringstream out;
  std::ostringstream err;
  const std::variant<Options, int> read = Options::Read(Args{"--help"}, out, err);
  ASSERT_TRUE(std::holds_alternative<int>(read));
  EXPECT_EQ(std::get<int>(read), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), Options::HelpText());
  const std::string help = out.str();
  // Only the flags named here are looked for, so a new flag has to be added to this list to be
  // covered.
  for (const char* flag : {"--headless", "--camera", "--data-dir", "--server", "--update-info-host",
                           "--fallback-recognition", "--resources", "--input-script",
                           "--quit-after", "--debug", "--log-file", "--fullscreen", "--window",
                           "--renderer", "--screenshot-at", "--version", "--help"}) {
    // The line break and indent tie the match to the start of a line, so a flag mentioned inside
    // another's description does not count. The closing space keeps a flag from matching a longer
    // one that begins the same way.
    const std::string atLineStart = "\n  " + std::string(flag) + " ";
    const std::size_t at = help.find(atLineStart);
    ASSERT_NE(at, std::string::npos) << flag;
    EXPECT_EQ(help.find(atLineStart, at + 1), std::string::npos) << flag << " listed twice";
    // The match begins with a line break, so the search for the line's end starts one character
    // later; otherwise it would find that same break and the length would be 0.
    const std::size_t end = help.find('\n', at + 1);
    // The length runs from the break before the flag to the break after its text. For --help the
    // prefix is 10 characters, so the distance must be at least 21.
    EXPECT_GT(end - at, atLineStart.size() + 10) << flag << " has no description";
  }
}

TEST(OptionsTest, VersionPrintsProgramNameAndVersion) {
  std::ostringstream out;
  std::ostringstream err;
  const std::variant<Options, int> read = Options::Read(Args{"--version"}, out, err);
  ASSERT_TRUE(std::holds_alternative<int>(read));
  EXPECT_EQ(std::get<int>(read), 0);
  EXPECT_EQ(out.str(), Options::VersionText() + "\n");
  // MatchesRegex has to match the whole output, so a suffix after the third number, as in
  // 1.2.0-beta, would fail.
  EXPECT_THAT(out.str(), ::testing::MatchesRegex("tobbel [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST(OptionsTest, RunLineIsHandedOnWithoutOutput) {
  std::ostringstream out;
  std::ostringstream err;
  const std::variant<Options, int> read = Options::Read(Args{"--headless"}, out, err);
  ASSERT_TRUE(std::holds_alternative<Options>(read));
  EXPECT_TRUE(std::get<Options>(read).Headless());
  // Joining both streams lets one comparison fail if either of them received text.
  EXPECT_EQ(out.str() + err.str(), "");
}

TEST(OptionsTest, DataDirFollowsXdgDataHomeThenHome) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;
  };
  // The rows cover XDG_DATA_HOME set, absent, empty and relative. Only an absolute path is used;
  // the other three fall back to .local/share under HOME.
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/k"}}, "/x/data/tobbel"},
      {{{"HOME", "/home/k"}}, "/home/k/.local/share/tobbel"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/k"}}, "/home/k/.local/share/tobbel"},
      {{{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/k"}}, "/home/k/.local/share/tobbel"},
  };
  for (const Case& c : cases) {
    // An absent variable gives null and an empty one gives "", so the lookup keeps the two cases
    // apart. The pointer refers to a string inside the row, which outlives the calls below.
    const Options::Environment env = [&c](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(Options::DefaultDataDir(env), c.expected) << c.expected;
    std::string error;
    const std::optional<Options> options = Options::Parse(Args{}, error, env);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->DataDir(), c.expected);
    // The same environment is passed again to show that an explicit --data-dir wins over it in
    // every row.
    const std::optional<Options> given = Options::Parse(Args{"--data-dir", "/d"}, error, env);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->DataDir(), "/d");
  }
  // No home in the environment at all still gives a store beside some home.
  EXPECT_EQ(Options::DefaultDataDir(NoEnvironment).filename(), "tobbel");
}

}  // namespace
}  // namespace tobbel
