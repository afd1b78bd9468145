/*
 * Pins the text shown in the terminal for a log line: known internal lines become a plain sentence
 * that keeps their details, and other lines pass through behind "tobbel: ". Whole strings are
 * compared, so a change of wording must be made here too.
 */
#include "main/TerminalWords.h"

#include <gtest/gtest.h>

#include <string>

namespace tobbel {
namespace {

TEST(TerminalWordsTest, DevelopersLinesGetPlainWords) {
  struct Case {
    std::string line;
    std::string shown;
  };
  // Details are carried over untouched: 912.500000 keeps its six decimals in mid-sentence, and the
  // second space after "DoPackage error:" survives in "lengths:  ".
  const Case cases[] = {
      {"Socket test receive usetime: 912.500000",
       "tobbel: reading the recognition service's replies took 912.500000 ms in one frame; the "
       "game stutters"},
      {"OnLowMemory", "tobbel: the computer is short of memory: unused pictures and sounds let go"},
      {"TestReceive error: 11",
       "tobbel: the recognition service's replies pile up faster than the game takes them; "
       "dropped: 11"},
      {"TestReceive handler error: bad value",
       "tobbel: a reply of the recognition service failed: bad value"},
      {"TestReceive decode error: 106 length 9",
       "tobbel: a reply of the recognition service could not be read (code and bytes): 106 "
       "length 9"},
      {"DoPackage error:  总长 12 原始长：4096",
       "tobbel: the recognition service sent more than 100 replies in one read; the rest is "
       "dropped and the link starts again (lengths:  总长 12 原始长：4096)"},
      {"rect error length: 7",
       "tobbel: the recognition service reported more bodies than are framed: 7"},
      {"rect error: 8", "tobbel: body frames left on the camera picture: 8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TerminalWords::For(c.line), c.shown) << c.line;
}

TEST(TerminalWordsTest, ReadableLinesAreShownAsTheyAre) {
  // "TestReceive" and "rect errors" only resemble known lines and must not be reworded. The empty
  // line leaves just the prefix.
  for (const std::string line : {"store: cannot save /x/store.json: No space left on device",
                                 "camera: cannot open 'v4l2'", "TestReceive", "rect errors", ""}) {
    EXPECT_EQ(TerminalWords::For(line), "tobbel: " + line);
  }
}

}  // namespace
}  // namespace tobbel
