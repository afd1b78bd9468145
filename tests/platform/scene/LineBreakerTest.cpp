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
  const auto joined = [](const std::vector<std::string>& ls) {
    std::string out;
    for (const std::string& l : ls)
      out += "[" + l + "]";
    return out;
  };
  EXPECT_EQ(lines, c.lines) << joined(lines) << " instead of " << joined(c.lines);
  for (const std::string& line : lines) {
    EXPECT_LE(Width(line), c.width) << line;
  }
}

const Case kCases[] = {
    {"CommaNeverStartsALine", "甲乙丙丁，戊己", 8, {"甲乙丙", "丁，戊己"}},
    // (the last line takes words from the one before, so that "丁。" is not alone)
    {"FullStopNeverStartsALine", "甲乙丙丁。", 8, {"甲", "乙丙丁。"}},
    {"BracketsKeepToTheirWords", "甲乙丙（丁）", 8, {"甲乙", "丙（丁）"}},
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
     {"甲乙丙丁戊", "1. 打开", "摄像头"}},
    {"AnAddressStaysWhole", "地址127.0.0.1端口", 12, {"地址", "127.0.0.1", "端口"}},
    {"AWordWiderThanTheLineIsCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    {"EmptyLinesAreKept", "甲\n\n乙", 8, {"甲", "", "乙"}},
    {"TheSpaceWhereALineBreaksIsDropped", "one two three", 7, {"one two", "three"}},
    {"QuotesGoWithTheirWords",
     "请选择“同意”或“不同意”。",
     12,
     {"请选择", "“同意”或", "“不同意”。"}},
    // A word stays whole where the line can end before it; one wider than the line is cut.
    {"AWordIsNotBrokenWhenTheLineCanEndBeforeIt", "我们打开摄像头", 10, {"我们打开", "摄像头"}},
    {"AWordWiderThanTheLineIsStillCut", "摄像头", 4, {"摄像", "头"}},
    // A line ends at a clause's end rather than carry the first words of the next clause.
    {"AClauseEndsTheLineRatherThanAFewWordsOfTheNext",
     "请家长先阅读下面两份文件：它们说明游戏会发送和保存什么。同意后才能开始游戏。",
     60,
     {"请家长先阅读下面两份文件：它们说明游戏会发送和保存什么。", "同意后才能开始游戏。"}},
    {"AClauseLongerThanAFifthOfTheLineStartsWhereItMust",
     "孩子站在前面，然后我们打开摄像头看看孩子在哪里",
     30,
     {"孩子站在前面，然后我们打开", "摄像头看看孩子在哪里"}},
    // A paragraph never ends with one or two characters alone on its last line.
    {"TheLastLineTakesAWordFromTheOneBefore",
     "游戏只保存在这台电脑上的文件。",
     28,
     {"游戏只保存在这台电脑上", "的文件。"}},
    {"AShortParagraphOfOneLineStaysAsItIs", "返回", 20, {"返回"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineBreakerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace tobbel
