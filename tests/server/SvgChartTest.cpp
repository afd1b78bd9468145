/*
 * Looks into the chart's SVG text for the numbers on its axis, with and without whole-number
 * steps, and for the last bar's label at several bar counts.
 */
#include "SvgChart.h"

#include <gtest/gtest.h>

#include <string>

namespace tobbel::server {
namespace {

// The axis's numbers as the chart writes them: each is a <text ...>N</text> at the left.
bool Writes(const std::string& svg, const std::string& number) {
  // The closing bracket and tag bound the number, so a search for 5 finds neither 2.5 nor 50.
  return svg.find("text-anchor=\"end\" font-size=\"11\" fill=\"#555\">" + number + "</text>") !=
         std::string::npos;
}

TEST(SvgChart, ACountsAxisStepsInWholeNumbers) {
  struct Case {
    double most;
    bool whole;
    const char* writes;
    const char* never;
  };
  // A highest bar of 3 is tried both ways: in whole steps the axis writes 5 and not 2.5, otherwise
  // 2.5 and not 1.5.
  for (const Case& c :
       {Case{1, true, "1", "0.5"}, Case{3, true, "5", "2.5"}, Case{2, true, "1", "0.5"},
        Case{8, true, "5", "2.5"}, Case{1, false, "0.5", "0.25"}, Case{3, false, "2.5", "1.5"}}) {
    SvgChart chart("t", "u");
    if (c.whole) chart.Whole();
    chart.Add("a", 0).Add("b", c.most);
    const std::string svg = chart.Svg();
    EXPECT_TRUE(Writes(svg, c.writes)) << c.most << (c.whole ? " whole" : "");
    EXPECT_FALSE(Writes(svg, c.never)) << c.most << (c.whole ? " whole" : "");
    EXPECT_TRUE(Writes(svg, "0"));
  }
}

TEST(SvgChart, TheLatestBarAlwaysHasItsLabel) {
  for (const int bars : {7, 29, 30, 31, 90}) {
    SvgChart chart("t", "u");
    for (int i = 0; i < bars; ++i)
      chart.Add("d" + std::to_string(i), i % 3);
    const std::string svg = chart.Svg();
    EXPECT_NE(svg.find(">d" + std::to_string(bars - 1) + "</text>"), std::string::npos) << bars;
  }
}

}  // namespace
}  // namespace tobbel::server
