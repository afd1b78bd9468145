/*
 * Checks that a text script of timed key presses is parsed strictly and played back through polls.
 * The first tests parse text or files and look at the sorted entries or the one-line error; the
 * next poll a script directly with chosen times. The last two install a script as the input
 * backend of a whole engine and run frames, once with the game clock running and once with it
 * held. Polling uses a script up, so each test builds its own.
 */
#include "platform/input/ScriptedInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/EngineFixture.h"

namespace tobbel {
namespace {

using ::testing::HasSubstr;

// For scripts that must parse. A failure is recorded without stopping the test, so the optional
// has to be refilled before it is dereferenced below.
ScriptedInput ParseOk(std::string_view text) {
  std::string error;
  std::optional<ScriptedInput> script = ScriptedInput::Parse(text, "keys.txt", error);
  if (!script) {
    ADD_FAILURE() << error;
    script = ScriptedInput::Parse("", "empty", error);  // an empty script keeps the test going
  }
  return std::move(*script);
}

// The keys down in one poll at the given game time.
std::vector<Key> PressedAt(ScriptedInput& script, double time) {
  // A fresh frame for each poll, so the result holds this poll's presses alone. Keys come out in
  // the order of their Key values, not in script order.
  InputFrame frame;
  script.Poll(time, frame);
  std::vector<Key> keys;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (frame.pressed.test(i)) {
      EXPECT_TRUE(frame.held.test(i)) << "a pressed key is held in its frame";
      keys.push_back(static_cast<Key>(i));
    }
  }
  return keys;
}

TEST(ScriptedInputTest, ReadsEntriesSkippingCommentsAndBlanksInTimeOrder) {
  // Eight lines give five entries: the comment line, the empty line and the line of blanks give
  // none. A tab as separator, a trailing comment and a CRLF ending are accepted too.
  ScriptedInput script = ParseOk(
      "# a menu walk\n"
      "\n"
      "  2.5\tReturn   # confirm\n"
      "0.25 Left\r\n"
      "1 quit\n"
      "   \t\n"
      "0.25 Joystick0\n"
      "3 F1");  // no newline at the end
  const auto& e = script.Entries();
  ASSERT_EQ(e.size(), 5U);
  // Equal times keep the script's order.
  EXPECT_EQ(e[0].time, 0.25);
  EXPECT_EQ(e[0].key, Key::Left);
  EXPECT_EQ(e[1].time, 0.25);
  EXPECT_EQ(e[1].key, Key::Joystick0);
  EXPECT_EQ(e[2].time, 1.0);
  // A quit line is an entry without a key.
  EXPECT_FALSE(e[2].key.has_value());
  EXPECT_EQ(e[3].time, 2.5);
  EXPECT_EQ(e[3].key, Key::Return);
  EXPECT_EQ(e[4].key, Key::F1);
}

TEST(ScriptedInputTest, EveryKeyNameIsAccepted) {
  std::string text;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    text += "1 " + std::string(KeyName(static_cast<Key>(i))) + "\n";
  }
  ScriptedInput script = ParseOk(text);
  ASSERT_EQ(script.Entries().size(), kKeyCount);
  // Catches what the entry count cannot: if two names led to the same key, there would still be
  // kKeyCount entries, but fewer distinct keys pressed.
  EXPECT_EQ(PressedAt(script, 1.0).size(), kKeyCount);
}

TEST(ScriptedInputTest, BadLineNamesFileAndLineNumber) {
  struct Case {
    const char* text;
    int line;
    const char* mentions;
  };
  const Case cases[] = {
      {"1 Enter\n", 1, "'Enter'"},
      {"# ok\n\n1 return\n", 3, "'return'"},  // names are case-sensitive
      {"1 Quit\n", 1, "'Quit'"},
      {"0 Left\nsoon Left\n", 2, "'soon'"},
      {"-1 Left\n", 1, "'-1'"},
      {"+1 Left\n", 1, "'+1'"},
      {"inf Left\n", 1, "'inf'"},
      {"nan Left\n", 1, "'nan'"},
      {"1s Left\n", 1, "'1s'"},
      {"0 Up\n1\n", 2, "missing key"},
      {"1 # Left\n", 1, "missing key"},
      {"1 Left Right\n", 1, "'Right'"},
      {"Left\n", 1, "'Left'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ScriptedInput::Parse(c.text, "keys.txt", error).has_value()) << c.text;
    EXPECT_THAT(error, HasSubstr("keys.txt:" + std::to_string(c.line) + ":")) << c.text;
    EXPECT_THAT(error, HasSubstr(c.mentions)) << c.text;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

TEST(ScriptedInputTest, LoadReadsFileAndNamesItInErrors) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("tobbel-script-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto good = dir / "good.txt";
  const auto bad = dir / "bad.txt";
  std::ofstream(good) << "0.5 Space\n";
  std::ofstream(bad) << "0.5 Space\n0.75 Jump\n";

  std::string error;
  std::optional<ScriptedInput> script = ScriptedInput::Load(good, error);
  ASSERT_TRUE(script.has_value()) << error;
  ASSERT_EQ(script->Entries().size(), 1U);
  EXPECT_EQ(script->Entries()[0].key, Key::Space);

  EXPECT_FALSE(ScriptedInput::Load(bad, error).has_value());
  EXPECT_THAT(error, HasSubstr(bad.string() + ":2:"));

  EXPECT_FALSE(ScriptedInput::Load(dir / "missing.txt", error).has_value());
  EXPECT_THAT(error, HasSubstr("missing.txt"));
  std::filesystem::remove_all(dir);
}

TEST(ScriptedInputTest, PressFallsInFirstPollAtOrAfterItsTimeAndOnlyThere) {
  ScriptedInput script = ParseOk("0.1 Return\n0.1 Left\n0.3 Return\n0.3 Return\n");
  EXPECT_TRUE(PressedAt(script, 0.0).empty());
  EXPECT_TRUE(PressedAt(script, 0.099).empty());
  // Both entries due at 0.1 arrive in one poll. Return is listed first because PressedAt walks the
  // keys by value.
  EXPECT_EQ(PressedAt(script, 0.1), (std::vector<Key>{Key::Return, Key::Left}));
  EXPECT_TRUE(PressedAt(script, 0.2).empty()) << "held for one frame only";
  // Two presses of one key in one frame are one press; a long frame delivers everything due.
  EXPECT_FALSE(script.Finished());
  // The two entries at 0.3 set the same bit, so one Return comes out, and with them the script is
  // used up.
  EXPECT_EQ(PressedAt(script, 5.0), (std::vector<Key>{Key::Return}));
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(PressedAt(script, 6.0).empty());
}

TEST(ScriptedInputTest, QuitLineAsksForQuitOnce) {
  ScriptedInput script = ParseOk("0.5 quit\n");
  InputFrame before;
  script.Poll(0.4, before);
  EXPECT_FALSE(before.quitRequested);
  InputFrame at;
  script.Poll(0.5, at);
  EXPECT_TRUE(at.quitRequested);
  // Quit travels in its own flag and presses no key.
  EXPECT_TRUE(at.pressed.none());
}

// Through the engine: each scripted key is down in exactly the first frame whose game time has
// reached its time, and the quit line stops the engine in its frame.
TEST(ScriptedInputTest, DrivesEngineFrames) {
  // Declared before the fixture, so the script is destroyed after the engine that polls it.
  ScriptedInput script = ParseOk("0 Up\n0.05 Space\n0.2 quit\n");
  test::EngineFixture fx;
  fx.engine.GetInput().SetBackend(&script);
  struct Seen {
    double time;
    bool up, space, spaceHeld;
  };
  std::vector<Seen> frames;
  // The frame limit ends the loop should the quit never arrive.
  while (!fx.engine.QuitRequested() && frames.size() < 100) {
    fx.Frames(1);
    const Input& in = fx.engine.GetInput();
    frames.push_back({fx.engine.Time().Time(), in.GetKeyDown(Key::Up), in.GetKeyDown(Key::Space),
                      in.GetKey(Key::Space)});
  }
  fx.engine.GetInput().SetBackend(nullptr);

  // The check of the last frame but one below needs at least two frames.
  ASSERT_GE(frames.size(), 2U);
  EXPECT_GE(frames.back().time, 0.2);
  EXPECT_LT(frames[frames.size() - 2].time, 0.2) << "quit comes in the first frame at 0.2";
  int upFrames = 0;
  int spaceFrames = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    upFrames += frames[i].up ? 1 : 0;
    spaceFrames += frames[i].space ? 1 : 0;
    // Down and held agree in every frame, so Space is not held beyond the frame of its press.
    EXPECT_EQ(frames[i].space, frames[i].spaceHeld) << "frame " << i;
    if (frames[i].space) {
      EXPECT_GE(frames[i].time, 0.05);
      // Guards the index i - 1. The frame before must lie under 0.05 and this one at or over it,
      // which makes this the first frame to reach the press.
      ASSERT_GT(i, 0U);
      EXPECT_LT(frames[i - 1].time, 0.05);
    }
  }
  EXPECT_TRUE(frames[0].up) << "a press at 0 is down in the first frame";
  EXPECT_EQ(upFrames, 1);
  EXPECT_EQ(spaceFrames, 1);
}

// A parent's screen holds the game clock at a time scale of 0; a script must still close it, as
// a remote's presses would. Unheld, the presses keep to the game clock (the test above).
TEST(ScriptedInputTest, PressesGoOnWhileTheGameClockIsHeld) {
  ScriptedInput script = ParseOk("0.1 Return\n0.3 P\n");
  test::EngineFixture fx;
  fx.engine.GetInput().SetBackend(&script);
  // At scale 0 the game time stays at 0.0 and would never reach 0.1, so the presses can only come
  // due by a clock that goes on, here RunningTime.
  fx.engine.Time().SetTimeScale(0.0F);
  bool returned = false;
  bool p = false;
  for (int frame = 0; frame < 60 && !p; ++frame) {
    fx.Frames(1);
    // Return is down for a single frame, so it is remembered across the loop; P needs no such
    // care, since the loop ends in the frame that shows it.
    returned = returned || fx.engine.GetInput().GetKeyDown(Key::Return);
    p = fx.engine.GetInput().GetKeyDown(Key::P);
  }
  fx.engine.GetInput().SetBackend(nullptr);
  EXPECT_TRUE(returned);
  EXPECT_TRUE(p) << "within a second of frames";
  EXPECT_EQ(fx.engine.Time().Time(), 0.0) << "the game clock stood all along";
  // P is due at 0.3, so the running clock must have got at least that far.
  EXPECT_GE(fx.engine.Time().RunningTime(), 0.3);
}

}  // namespace
}  // namespace tobbel
