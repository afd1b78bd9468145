// Line breaking by the rules for Chinese with Latin words among it, on a table of hard lines.
#include "platform/scene/LineBreaker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tobbel {
namespace {

// A Chinese character (any non-ASCII code point) is two units wide, an ASCII character one.
int Width(std::string_view text) {
  // Counts code points by their first byte: UTF-8 continuation bytes have the form 10xxxxxx and
  // add nothing. A Chinese character of three bytes followed by "a" gives 2 + 0 + 0 + 1 = 3.
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++width;
    } else if ((b & 0xC0) != 0x80) {
      width += 2;
    }
  }
  return width;
}

struct Case {
  const char* name;
  const char* text;
  int width;
  std::vector<std::string> lines;
};

class LineBreakerTest : public ::testing::TestWithParam<Case> {};

TEST_P(LineBreakerTest, BreaksAsAReaderExpects) {
  const Case& c = GetParam();
  const std::vector<std::string> lines = LineBreaker::Break(c.text, c.width, Width);
  EXPECT_EQ(lines, c.lines);
  for (const std::string& line : lines) {
    // Holds for each case, so whatever is kept together must still give way when it is wider than
    // a line.
    EXPECT_LE(Width(line), c.width) << line;
  }
}

// Widths are in the units of Width, where full-width punctuation and curly quotes count two. In
// the first case four characters fill the 8 units, but the comma would then start a line, so the
// fourth moves down with it. In the last, the first line stops at 10 of 12 units: one more
// character would fit, but its closing quote would not.
const Case kCases[] = {
    {"CommaNeverStartsALine", "甲乙丙丁，戊己", 8, {"甲乙丙", "丁，戊己"}},
    {"FullStopNeverStartsALine", "甲乙丙丁。", 8, {"甲乙丙", "丁。"}},
    {"BracketsKeepToTheirWords", "甲乙丙（丁）", 8, {"甲乙丙", "（丁）"}},
    {"OpeningBracketNeverEndsALine", "甲乙丙（丁戊）", 8, {"甲乙丙", "（丁戊）"}},
    {"LatinWordsStayWhole", "发送HTTP POST请求", 10, {"发送HTTP", "POST请求"}},
    {"ANameInBookTitleBracketsStaysWhole",
     "请读《Tobbel应用》。",
     18,
     {"请读", "《Tobbel应用》。"}},
    {"AListNumberGoesWithItsText", "甲乙丙丁1.戊己", 10, {"甲乙丙丁", "1.戊己"}},
    {"AListNumberAndSpaceGoWithItsText",
     "甲乙丙丁戊\n1. 打开摄像头",
     10,
     {"甲乙丙丁戊", "1. 打开摄", "像头"}},
    {"AnAddressStaysWhole", "地址127.0.0.1端口", 12, {"地址", "127.0.0.1端", "口"}},
    {"AWordWiderThanTheLineIsCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    {"EmptyLinesAreKept", "甲\n\n乙", 8, {"甲", "", "乙"}},
    {"TheSpaceWhereALineBreaksIsDropped", "one two three", 7, {"one two", "three"}},
    {"QuotesGoWithTheirWords",
     "请选择“同意”或“不同意”。",
     12,
     {"请选择“同", "意”或“不同", "意”。"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineBreakerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace tobbel
