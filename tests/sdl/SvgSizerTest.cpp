/*
 * Checks how SvgSizer rewrites the root tag of an SVG text so that the picture fills a wanted
 * pixel size. Both tests run a table of inputs and compare whole strings, so the order and spacing
 * of attributes count as much as their values. The first resizes whole pictures, the second cuts
 * parts out of a resized one.
 */
#include "platform/sdl/SvgSizer.h"

#include <gtest/gtest.h>

namespace tobbel {
namespace {

TEST(SvgSizer, RootGetsTheSizeAndStretches) {
  struct Case {
    const char* name;
    const char* svg;
    const char* expected;
  };
  const Case cases[] = {
      {"size and viewBox replaced in place",
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10" width="20" height="10"><rect width="5" height="5"/></svg>)",
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10" width="30" height="40" preserveAspectRatio="none"><rect width="5" height="5"/></svg>)"},
      {"no viewBox: the natural size becomes one",
       R"(<?xml version="1.0"?><svg width='20' height='10'><g/></svg>)",
       R"(<?xml version="1.0"?><svg viewBox="0 0 20 10" width="30" height="40" preserveAspectRatio="none"><g/></svg>)"},
      {"an earlier aspect setting goes; look-alike names stay",
       R"(<svg data-width="7" preserveAspectRatio="xMidYMid" viewBox="0 0 1 1" height = "3">)",
       R"(<svg data-width="7" viewBox="0 0 1 1" width="30" height="40" preserveAspectRatio="none">)"},
      {"a self-closed root", R"(<svg viewBox="0 0 1 1"/>)",
       R"(<svg viewBox="0 0 1 1" width="30" height="40" preserveAspectRatio="none"/>)"},
      {"not an svg", "<html></html>", "<html></html>"},
      {"an svgx element is not the root", "<svgx/>", "<svgx/>"},
  };
  for (const Case& c : cases) {
    // 30 by 40 is the wanted size; 20 by 10 is the natural one, which shows only where an svg root
    // has no viewBox.
    EXPECT_EQ(SvgSizer::Resized(c.svg, 30, 40, 20, 10), c.expected) << c.name;
  }
}

TEST(SvgSizer, APartNarrowsTheViewBoxToItsPixels) {
  struct Case {
    const char* name;
    const char* svg;
    // Left, top, width and height in pixels of the whole resized picture, here 40 by 20, not in
    // viewBox units.
    SvgSizer::Part part;
    const char* expected;
  };
  // In the first case 20 units over 40 pixels make 0.5 a pixel, so 10, 5, 20, 10 becomes 5, 2.5,
  // 10, 5. In the second the scale is 1 and the offset is added: -4 + 30 = 26.
  const Case cases[] = {
      {"the given viewBox narrowed",
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10" width="20" height="10"><g/></svg>)",
       {10, 5, 20, 10},
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="5 2.5 10 5" width="20" height="10" preserveAspectRatio="none"><g/></svg>)"},
      {"an offset viewBox keeps its offset",
       R"(<svg viewBox="-4,2 40 20"/>)",
       {30, 0, 10, 20},
       R"(<svg viewBox="26 2 10 20" width="10" height="20" preserveAspectRatio="none"/>)"},
      {"no viewBox: the natural size is narrowed",
       R"(<svg width='20' height='10'><g/></svg>)",
       {0, 10, 40, 10},
       R"(<svg viewBox="0 5 20 5" width="40" height="10" preserveAspectRatio="none"><g/></svg>)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SvgSizer::ResizedPart(c.svg, 40, 20, c.part, 20, 10), c.expected) << c.name;
  // The whole picture as the part is the picture resized.
  const char* svg = R"(<svg viewBox="0 0 20 10"><g/></svg>)";
  EXPECT_EQ(SvgSizer::ResizedPart(svg, 40, 20, {0, 0, 40, 20}, 20, 10),
            SvgSizer::Resized(svg, 40, 20, 20, 10));
}

}  // namespace
}  // namespace tobbel
